/*
 * Turns the program's arguments into ProgramOptions, or into text to print and an exit status. One
 * table holds a row per flag, and each row's reader parses a value and stores it. ReadCommandLine
 * runs the defaults through those readers, then walks the arguments, then answers help and
 * version, and last checks which flags were given together. Text from the arguments may hold raw
 * bytes as lone surrogates, so paths and query pieces go back through ArgumentBytes and not
 * ToUtf8.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/help_text.h"
#include "app/messages.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/utf8.h"
#include "core/version.h"
#include "files/folder_listing.h"
#include "network/qt/network_server.h"
#include "network/server_port.h"
#include "network/qt/qt_text.h"

namespace bam {

namespace am = app_messages;

namespace {

using Reader = std::function<std::optional<std::string>(const QString&, ProgramOptions&)>;

// A value as a message shows it: the argument's bytes decoded as a file name is.
std::string Shown(const QString& value) { return files::DecodePath(ArgumentBytes(value)); }

// A row's reader made of its parser (the text to a value, nothing when refused) and its setter;
// `reason` says what the flag takes.
template <typename T>
Reader Value(std::optional<T> (*parse)(const QString&), void (*set)(ProgramOptions&, T), const char* reason) {
    // The reader returns the reason for a refusal and nothing on success, the reverse of the
    // parser, where nothing means refused.
    return [parse, set, reason](const QString& text, ProgramOptions& options) -> std::optional<std::string> {
        const std::optional<T> value = parse(text);
        // Returning before the setter runs leaves the options as they were when a value is
        // refused.
        if (!value) return std::string(reason) + ": " + Shown(text);
        set(options, *value);
        return std::nullopt;
    };
}

// A switch: no value, only its setter.
Reader Switch(void (*set)(ProgramOptions&)) {
    return [set](const QString&, ProgramOptions& options) -> std::optional<std::string> {
        set(options);
        return std::nullopt;
    };
}

// Parsers: one per kind of value.
std::optional<std::string> Bytes(const QString& text) { return ArgumentBytes(text); }

std::optional<std::string> Folder(const QString& text) {
    std::string path = ArgumentBytes(text);
    // A folder named on the command line must be there: loading nothing from a mistyped
    // name would answer every query as if no memory knew the labels.
    std::error_code error;
    // With an error code given, a name that cannot be examined yields false instead of an
    // exception, so it is refused like a missing folder.
    if (!std::filesystem::is_directory(path, error)) return std::nullopt;
    return path;
}

// One line of a request: a label, one "=", a value. A piece with no "=" or with two would be
// a typo that the protocol reads as something else.
std::optional<std::string> QueryPiece(const QString& text) {
    std::string piece = ArgumentBytes(text);
    // "a=1" passes, while "a" and "a=b=1" are refused.
    if (std::count(piece.begin(), piece.end(), '=') != 1) return std::nullopt;
    return piece;
}

// The two accepted words are template arguments so that each pair gives a plain function, which
// Value takes as its parser; a lambda with captures would not convert to that pointer. The match
// is exact, so "Yes" is refused.
template <const char* kYes, const char* kNo>
std::optional<bool> Choice(const QString& text) {
    if (text == QLatin1String(kYes)) return true;
    if (text == QLatin1String(kNo)) return false;
    return std::nullopt;
}
// These are named arrays because a string literal cannot be a template argument.
constexpr char kYesText[] = "yes";
constexpr char kNoText[] = "no";
constexpr char kSquareText[] = "square";
constexpr char kRectangularText[] = "rectangular";

// The port as the network tab's box takes it (a fraction rounds to the nearest port).
std::optional<uint16_t> Port(const QString& text) { return ParseServerPort(ToUtf8(text)); }

// An address the server can listen on, as the server reads it.
std::optional<std::string> ListenAddress(const QString& text) {
    const std::string address = ToUtf8(text);
    if (!NetworkServer::IsListenAddress(address)) return std::nullopt;
    return address;
}

// Compared with exact case, unlike the encoding for saving below.
std::optional<ReplyEncoding> ReplyEncodingNamed(const QString& text) {
    if (text == QLatin1String("auto")) return ReplyEncoding::Auto;
    if (text == QLatin1String("shift_jis")) return ReplyEncoding::Cp932;
    if (text == QLatin1String("utf-8")) return ReplyEncoding::Utf8;
    return std::nullopt;
}

std::optional<std::string> SaveEncodingNamed(const QString& text) {
    // Lowering the case first lets "UTF-8" and "Shift_JIS" pass, and the options then hold only
    // the lower-case spellings.
    const QString name = text.toLower();
    if (name != QLatin1String("utf-8") && name != QLatin1String("shift_jis")) return std::nullopt;
    return ToUtf8(name);
}

// The largest change that counts as none, read as the recall tab's box reads it.
std::optional<double> Epsilon(const QString& text) { return ParseSettingNumber(ToUtf8(text)); }

// The step limit, a whole number from 1 to 32767 as the recall tab's box allows.
std::optional<int> MaxSteps(const QString& text) {
    const std::optional<double> value = ParseStrictNumber(ToUtf8(text));
    // The range is checked before the cast, so the value fits an int. 100 passes; 2.5 differs from
    // its floor and is refused, and so are 0 and 32768.
    if (!value || *value != std::floor(*value) || *value < 1 || *value > 32767) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<RecallPass> PassNamed(const QString& text) {
    if (text == QLatin1String("bidirectional")) return RecallPass::Bidirectional;
    if (text == QLatin1String("hopfield")) return RecallPass::Hopfield;
    return std::nullopt;
}

std::optional<std::string> PictureName(const QString& text) {
    // Only the ending is checked, in either case: "net.SVG" passes and "net.pdf" is refused. The
    // file itself is not touched here.
    if (!text.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !text.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return ArgumentBytes(text);
}

// The setters capture nothing, because Value and Switch take plain function pointers. A default is
// written as text and goes through its own row's parser, and ReadCommandLine ignores a refusal
// there, so a new default must be a text that parser accepts.
std::vector<Flag> MakeFlags() {
    using O = ProgramOptions;
    return {
        {"help", 'h', am::kHelpHelp, nullptr, nullptr, Switch([](O&) {})},
        {"version", '\0', am::kHelpVersion, nullptr, nullptr, Switch([](O&) {})},
        {"headless", '\0', am::kHelpHeadless, nullptr, nullptr, Switch([](O& o) { o.mode = ProgramMode::Headless; })},
        {"query", '\0', am::kHelpQuery, am::kValueLabelValue, nullptr,
         Value<std::string>(
             QueryPiece,
             [](O& o, std::string v) {
                 // Each mode flag overwrites the mode, so the last one would win; CheckCombination
                 // refuses a mix of them afterwards.
                 o.mode = ProgramMode::Query;
                 // Repeated --query flags add up in the order given, while a repeated flag that
                 // stores a single value keeps the last one.
                 o.queries.push_back(std::move(v));
             },
             am::kBadQueryPiece)},
        {"json", '\0', am::kHelpJson, nullptr, nullptr, Switch([](O& o) { o.json = true; })},
        {"learn", '\0', am::kHelpLearn, am::kValuePairFile, nullptr,
         Value<std::string>(
             Bytes,
             [](O& o, std::string v) {
                 // Bytes accepts every text, so this row's reason is never shown.
                 o.mode = ProgramMode::Learn;
                 o.learnPairs = std::move(v);
             },
             "")},
        {"output", '\0', am::kHelpOutput, am::kValueFile, nullptr,
         Value<std::string>(
             Bytes, [](O& o, std::string v) { o.learnOutput = std::move(v); }, "")},
        {"encoding", '\0', am::kHelpEncoding, "utf-8|shift_jis", "utf-8",
         Value<std::string>(
             SaveEncodingNamed, [](O& o, std::string v) { o.learnEncoding = std::move(v); }, am::kBadSaveEncoding)},
        {"graph", '\0', am::kHelpGraph, am::kValueFile, nullptr,
         Value<std::string>(
             PictureName, [](O& o, std::string v) { o.graphPath = std::move(v); }, am::kBadGraphName)},
        {"words", '\0', am::kHelpWords, am::kValueFolder, nullptr,
         Value<std::string>(
             Folder, [](O& o, std::string v) { o.wordsFolder = std::move(v); }, am::kNoSuchFolder)},
        {"answer", '\0', am::kHelpAnswer, "yes|no", "no",
         Value<bool>(
             Choice<kYesText, kNoText>, [](O& o, bool v) { o.answers.continueLargeLoad = v; }, am::kBadYesNo)},
        {"folder-form", '\0', am::kHelpFolderForm, "square|rectangular", "square",
         Value<bool>(
             Choice<kSquareText, kRectangularText>, [](O& o, bool v) { o.answers.squareFolder = v; },
             am::kBadFolderForm)},
        {"diagonal", '\0', am::kHelpDiagonal, "yes|no", "no",
         Value<bool>(
             Choice<kYesText, kNoText>, [](O& o, bool v) { o.answers.diagonalOne = v; }, am::kBadYesNo)},
        {"port", '\0', am::kHelpPort, "N", "8000",
         Value<uint16_t>(
             Port, [](O& o, uint16_t v) { o.portText = std::to_string(v); }, am::kBadPort)},
        {"listen", '\0', am::kHelpListen, am::kValueAddress, nullptr,
         Value<std::string>(
             ListenAddress, [](O& o, std::string v) { o.listenAddress = std::move(v); }, am::kBadListenAddress)},
        {"reply-encoding", '\0', am::kHelpReplyEncoding, "auto|shift_jis|utf-8", "auto",
         Value<ReplyEncoding>(
             ReplyEncodingNamed, [](O& o, ReplyEncoding v) { o.replyEncoding = v; }, am::kBadReplyEncoding)},
        {"no-sigmoid", '\0', am::kHelpNoSigmoid, nullptr, nullptr,
         Switch([](O& o) { o.inference.UseSigmoid = false; })},
        {"no-filter", '\0', am::kHelpNoFilter, nullptr, nullptr,
         Switch([](O& o) { o.inference.UseForceStabilityFilter = false; })},
        {"no-random", '\0', am::kHelpNoRandom, nullptr, nullptr,
         Switch([](O& o) { o.inference.UseRandomTerm = false; })},
        {"no-link", '\0', am::kHelpNoLink, nullptr, nullptr,
         Switch([](O& o) { o.inference.DoubledLabelIdentify = false; })},
        {"hold", '\0', am::kHelpHold, nullptr, nullptr, Switch([](O& o) { o.inference.HoldInitialInputValue = true; })},
        {"until-stable", '\0', am::kHelpUntilStable, nullptr, nullptr, Switch([](O& o) { o.untilStable = true; })},
        {"epsilon", '\0', am::kHelpEpsilon, "E", "1e-6",
         Value<double>(
             Epsilon, [](O& o, double v) { o.recall.epsilon = v; }, am::kBadEpsilon)},
        {"max-steps", '\0', am::kHelpMaxSteps, "N", "100",
         Value<int>(
             MaxSteps, [](O& o, int v) { o.recall.maxSteps = v; }, am::kBadMaxSteps)},
        {"pass", '\0', am::kHelpPass, "bidirectional|hopfield", "bidirectional",
         Value<RecallPass>(
             PassNamed, [](O& o, RecallPass v) { o.recall.pass = v; }, am::kBadPass)},
    };
}

// The options stay unset, so settings read before the error cannot be run with.
CommandLine Failure(const std::string& error) {
    CommandLine result;
    result.exitStatus = 2;
    result.standardError = std::string("bam-workbench: ") + error + "\n" + am::kUsage + "\n" + am::kSeeHelp + "\n";
    return result;
}

// The pointer refers to the static table and stays valid for the whole run. It is null when no row
// matches.
const Flag* FindFlag(const QString& name, bool shortName) {
    for (const Flag& flag : Flags()) {
        // Rows without a short name are skipped in a short lookup, so "-q" finds nothing although
        // "query" exists.
        if (shortName ? flag.shortName != '\0' && name == QChar(flag.shortName) : name == QLatin1String(flag.name)) {
            return &flag;
        }
    }
    return nullptr;
}

// The checks between flags, once every flag has been read.
std::optional<std::string> CheckCombination(const std::set<std::string>& given) {
    // `given` holds only flags the user typed, under their long names; defaults are not in it. The
    // first rule broken is the one reported.
    const auto has = [&given](const char* name) { return given.count(name) > 0; };
    if (has("headless") && has("query")) return am::kHeadlessAndQuery;
    // Each flag counts as 0 or 1, so two different modes make 2. Repeating --query still counts
    // once, since `given` is a set. The pair with its own message has to be tested before this
    // line.
    if (int(has("headless")) + int(has("query")) + int(has("learn")) > 1) return am::kOneMode;
    if (has("learn") && !has("output")) return am::kLearnNeedsOutput;
    if (has("output") && !has("learn")) return am::kOutputNeedsLearn;
    if (has("json") && !has("query")) return am::kJsonNeedsQuery;
    if (has("graph") && !has("query")) return am::kGraphNeedsQuery;
    return std::nullopt;
}

}  // namespace

const std::vector<Flag>& Flags() {
    // Built on the first call and never changed, which keeps pointers to its rows valid.
    static const std::vector<Flag> flags = MakeFlags();
    return flags;
}

// The program name stays at index 0, where ReadCommandLine expects it and skips it.
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << ArgumentText(argv[i]);
    return arguments;
}

QString ArgumentText(std::string_view bytes) {
    // Valid text is converted whole; the loop below is only for mixed or foreign bytes.
    if (IsValidUtf8(bytes)) return ToQString(bytes);
    QString text;
    for (size_t i = 0; i < bytes.size();) {
        // A well-formed UTF-8 sequence is taken as it stands; any other byte is kept alone.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // A length of 0 means no well-formed sequence starts at this byte.
        const size_t length = Utf8SequenceAt(bytes, i);
        if (length > 0) {
            text += ToQString(std::string_view(bytes.data() + i, length));
            i += length;
        } else {
            // The byte 0x83 becomes U+DC83. ASCII is well formed by itself, so only bytes from
            // 0x80 up get here, which gives the range U+DC80 to U+DCFF that ArgumentBytes looks
            // for. Only one byte is passed, so a sequence starting at the next one is still found.
            text += QChar(static_cast<char16_t>(0xDC00 + lead));
            ++i;
        }
    }
    return text;
}

std::string ArgumentBytes(const QString& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Only a lone low surrogate stands for a byte. The character U+1F480 is stored as D83D
        // DC80, and its second unit must not turn into the byte 0x80.
        if (unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate())) {
            bytes += static_cast<char>(unit - 0xDC00);  // a byte kept as it came
            continue;
        }
        // Both halves of a surrogate pair are converted together, since neither is a character
        // alone.
        qsizetype n = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
        bytes += ToUtf8(text.mid(i, n));
        i += n - 1;
    }
    return bytes;
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    ProgramOptions options;
    for (const Flag& flag : Flags()) {
        // Defaults go first so that the flags given can overwrite them.
        if (flag.defaultValue) flag.read(ToQString(flag.defaultValue), options);
    }
    std::set<std::string> given;
    bool flagsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only the first "--" is dropped; after it, each argument is a path, even one that starts
        // with "-".
        if (!flagsEnd && argument == QLatin1String("--")) {
            flagsEnd = true;
            continue;
        }
        const bool isLong = !flagsEnd && argument.startsWith(QLatin1String("--"));
        // A single "-" is too short to be a flag and is read as a path.
        const bool isShort = !flagsEnd && !isLong && argument.size() >= 2 && argument.startsWith(u'-');
        if (!isLong && !isShort) {
            // A memory to open: it must be there, or the user mistyped it.
            const std::string path = ArgumentBytes(argument);
            std::error_code error;
            if (!std::filesystem::exists(path, error)) return Failure(am::kNoSuchPath + Shown(argument));
            options.openPaths.push_back(path);
            continue;
        }
        const QString body = argument.mid(isLong ? 2 : 1);
        // Only the first "=" splits, so "--query=a=1" gives the name "query" and the value "a=1".
        // Short flags are not split.
        const qsizetype equals = isLong ? body.indexOf(u'=') : -1;
        const QString name = equals < 0 ? body : body.left(equals);
        // Short flags cannot be grouped: "-hh" is refused as unknown.
        const Flag* flag = isShort && name.size() != 1 ? nullptr : FindFlag(name, isShort);
        if (!flag) return Failure(am::kUnknownFlag + ToUtf8(argument));
        const std::string shownName = (isLong ? "--" : "-") + ToUtf8(name);
        QString value;
        if (flag->valueName) {
            if (equals >= 0) {
                value = body.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value whatever it looks like, even "--json",
                // and stepping past it keeps the loop from reading it again.
                value = arguments[++i];
            } else {
                return Failure(am::kMissingValue + shownName);
            }
        } else if (equals >= 0) {
            // A switch takes no value, so "--json=1" is refused.
            return Failure(am::kUnknownFlag + ToUtf8(argument));
        }
        if (const std::optional<std::string> refused = flag->read(value, options)) {
            return Failure(std::string("--") + flag->name + ": " + *refused);
        }
        given.insert(flag->name);
    }

    CommandLine result;
    // Help and version come after the loop, so a bad flag still fails, but before the combination
    // check, so "--help --json" prints the help. Help wins when both are given.
    if (given.count("help")) {
        result.standardOutput = ToUtf8(HelpText(am::kDescription, Flags()));
        return result;
    }
    if (given.count("version")) {
        result.standardOutput = std::string("bam-workbench ") + kVersion + "\n";
        return result;
    }
    if (const std::optional<std::string> wrong = CheckCombination(given)) return Failure(*wrong);
    // The default "no" was stored through the same reader, so the value alone cannot show whether
    // the user chose it; `given` can.
    options.answers.continueLargeLoadChosen = given.count("answer") > 0;
    result.options = options;
    return result;
}

}  // namespace bam
