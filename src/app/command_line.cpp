#include "app/command_line.h"

#include <filesystem>
#include <system_error>

#include <QCommandLineParser>

#include "app/help_text.h"
#include "core/text.h"
#include "files/folder_listing.h"
#include "core/version.h"

namespace bam {

namespace {

struct Choice {
    const char* text;
    bool value;
};

// Reads a yes/no-like value; false when the text is none of the two.
bool ReadChoice(const QString& text, const Choice (&choices)[2], bool& value) {
    for (const Choice& choice : choices) {
        if (text == QLatin1String(choice.text)) {
            value = choice.value;
            return true;
        }
    }
    return false;
}

CommandLine Failure(const QString& help, const QString& error) {
    CommandLine result;
    result.exitStatus = 2;
    const QString usage = help.left(help.indexOf(u'\n'));
    result.standardError = ("bam-workbench: " + error + "\n" + usage + "\n" +
                            QStringLiteral("詳しくは bam-workbench --help を見てください。\n"))
                               .toStdString();
    return result;
}

}  // namespace

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << ArgumentText(argv[i]);
    return arguments;
}

QString ArgumentText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    for (size_t i = 0; i < bytes.size();) {
        // The sequence its first byte announces, taken when it is well-formed UTF-8.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view sequence = bytes.substr(i, length);
        if (sequence.size() == length && IsValidUtf8(sequence)) {
            text += QString::fromUtf8(sequence.data(), static_cast<qsizetype>(length));
            i += length;
        } else {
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
        if (unit >= 0xDC80 && unit <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate())) {
            bytes += static_cast<char>(unit - 0xDC00);  // a byte kept as it came
            continue;
        }
        qsizetype n = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
        bytes += text.mid(i, n).toStdString();
        i += n - 1;
    }
    return bytes;
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QString description = QStringLiteral("双方向連想メモリ BAM。フラグなしではウィンドウを開きます。");
    const QCommandLineOption help({"h", "help"}, QStringLiteral("このヘルプを表示して終了します。"));
    const QCommandLineOption version("version", QStringLiteral("バージョンを表示して終了します。"));
    const QCommandLineOption headless(
        "headless", QStringLiteral("ウィンドウを開かずに、ネットワークサーバーとして動きます。"));
    const QCommandLineOption query(
        "query", QStringLiteral("要求の一行（ラベル=値）。要求を一度だけ実行し、応答を表示して終了します。繰り返して複数行の要求にできます。"),
        QStringLiteral("ラベル=値"));
    const QCommandLineOption json("json", QStringLiteral("--query の応答を JSON で表示します。"));
    const QCommandLineOption words(
        "words", QStringLiteral("起動時に読み込む連想メモリのフォルダ。"), QStringLiteral("フォルダ"));
    const QCommandLineOption answer(
        "answer", QStringLiteral("サイズの確認への答え: yes か no（既定 no）。"), "yes|no", "no");
    const QCommandLineOption folderForm(
        "folder-form", QStringLiteral("単語ファイルのフォルダの形: square か rectangular（既定 square）。"),
        "square|rectangular", "square");
    const QCommandLineOption diagonal(
        "diagonal", QStringLiteral("正方行列の対角成分を +1 にするか: yes か no（既定 no）。"), "yes|no", "no");
    const QCommandLineOption port(
        "port", QStringLiteral("--headless のサーバーソケットポート番号（既定 8000）。"), "N", "8000");
    const QCommandLineOption replyEncoding(
        "reply-encoding",
        QStringLiteral("応答の文字コード: auto、shift_jis か utf-8（既定 auto）。"),
        "auto|shift_jis|utf-8", "auto");
    const QCommandLineOption noSigmoid("no-sigmoid", QStringLiteral("シグモイド関数を使わず、±1 でカットオフします。"));
    const QCommandLineOption noFilter("no-filter", QStringLiteral("強制安定フィルタを使いません。"));
    const QCommandLineOption noRandom("no-random", QStringLiteral("ランダム項を使いません。"));
    const QCommandLineOption noLink("no-link", QStringLiteral("同じラベル名を同一視しません。"));
    const QCommandLineOption hold("hold", QStringLiteral("初期活性値を維持します。"));
    const QCommandLineOption untilStable(
        "until-stable", QStringLiteral("要求ごとに、安定するまで推論します（既定は一回）。"));
    const QCommandLineOption epsilon(
        "epsilon", QStringLiteral("安定とみなす活性値の変化の上限（既定 1e-6）。"), "E", "1e-6");
    const QCommandLineOption maxSteps(
        "max-steps", QStringLiteral("安定するまで推論するときの最大回数（既定 100）。"), "N", "100");
    const QCommandLineOption pass(
        "pass", QStringLiteral("要求で行う推論: bidirectional（双方向、既定）か hopfield（ホップフィールド）。"),
        "bidirectional|hopfield", "bidirectional");
    const QCommandLineOption learn(
        "learn", QStringLiteral("対のファイルから連想メモリを作成し、--output のファイルに保存して終了します。"),
        QStringLiteral("対のファイル"));
    const QCommandLineOption output(
        "output", QStringLiteral("--learn で作成した連想メモリの保存先。"), QStringLiteral("ファイル"));
    const QCommandLineOption saveEncoding(
        "encoding", QStringLiteral("--learn で保存するファイルの文字コード: utf-8（既定）か shift_jis。"),
        "utf-8|shift_jis", "utf-8");
    const QCommandLineOption graph(
        "graph", QStringLiteral("--query の終わりの状態の概念グラフを画像ファイルに書きます（.svg か .png）。"),
        QStringLiteral("ファイル"));
    const QList<QCommandLineOption> flags = {
        help,  version, headless, query,      json,     learn, output,        saveEncoding,
        graph, words,   answer,   folderForm, diagonal, port,  replyEncoding, noSigmoid,
        noFilter, noRandom, noLink, hold, untilStable, epsilon, maxSteps, pass};
    parser.addOptions(flags);
    const QString helpText = HelpText(description, flags);

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            return Failure(helpText, QStringLiteral("不明なフラグです: ") + (name.size() == 1 ? "-" : "--") + name);
        }
        return Failure(helpText, parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Failure(helpText, QStringLiteral("余分な引数があります: ") + parser.positionalArguments().first());
    }

    CommandLine result;
    if (parser.isSet(help)) {
        result.standardOutput = helpText.toStdString();
        return result;
    }
    if (parser.isSet(version)) {
        result.standardOutput = std::string("bam-workbench ") + kVersion + "\n";
        return result;
    }

    ProgramOptions options;
    if (parser.isSet(headless) && parser.isSet(query)) {
        return Failure(helpText, QStringLiteral("--headless と --query は同時に使えません。"));
    }
    const int modes = int(parser.isSet(headless)) + int(parser.isSet(query)) + int(parser.isSet(learn));
    if (modes > 1) {
        return Failure(helpText, QStringLiteral("--headless、--query と --learn は一つだけ使えます。"));
    }
    if (parser.isSet(learn)) {
        if (!parser.isSet(output)) return Failure(helpText, QStringLiteral("--learn には --output が必要です。"));
        const QString name = parser.value(saveEncoding).toLower();
        if (name != "utf-8" && name != "shift_jis") {
            return Failure(helpText, "--encoding: utf-8 か shift_jis を指定してください: " + parser.value(saveEncoding));
        }
        options.mode = ProgramMode::Learn;
        options.learnPairs = ArgumentBytes(parser.value(learn));
        options.learnOutput = ArgumentBytes(parser.value(output));
        options.learnEncoding = name.toStdString();
    } else if (parser.isSet(output)) {
        return Failure(helpText, QStringLiteral("--output は --learn と一緒に使います。"));
    }
    if (parser.isSet(headless)) options.mode = ProgramMode::Headless;
    if (parser.isSet(query)) {
        options.mode = ProgramMode::Query;
        for (const QString& piece : parser.values(query)) options.queries.push_back(ArgumentBytes(piece));
    }
    if (parser.isSet(json) && options.mode != ProgramMode::Query) {
        return Failure(helpText, QStringLiteral("--json は --query と一緒に使います。"));
    }
    options.json = parser.isSet(json);
    if (parser.isSet(graph)) {
        const QString path = parser.value(graph);
        if (options.mode != ProgramMode::Query) {
            return Failure(helpText, QStringLiteral("--graph は --query と一緒に使います。"));
        }
        if (!path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
            !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
            return Failure(helpText, QStringLiteral("--graph: .svg か .png で終わるファイル名を指定してください: ") +
                                         QString::fromStdString(files::DecodePath(ArgumentBytes(path))));
        }
        options.graphPath = ArgumentBytes(path);
    }
    options.wordsFolder = ArgumentBytes(parser.value(words));
    // A folder named on the command line must be there: loading nothing from a mistyped
    // name would answer every query as if no memory knew the labels.
    std::error_code missing;
    if (parser.isSet(words) && !std::filesystem::is_directory(options.wordsFolder, missing)) {
        return Failure(helpText, "--words: フォルダがありません: " +
                                     QString::fromStdString(files::DecodePath(options.wordsFolder)));
    }

    static constexpr Choice kYesNo[2] = {{"yes", true}, {"no", false}};
    static constexpr Choice kForms[2] = {{"square", true}, {"rectangular", false}};
    if (!ReadChoice(parser.value(answer), kYesNo, options.answers.continueLargeLoad)) {
        return Failure(helpText, "--answer: yes か no を指定してください: " + parser.value(answer));
    }
    options.answers.continueLargeLoadChosen = parser.isSet(answer);
    if (!ReadChoice(parser.value(folderForm), kForms, options.answers.squareFolder)) {
        return Failure(helpText, "--folder-form: square か rectangular を指定してください: " + parser.value(folderForm));
    }
    if (!ReadChoice(parser.value(diagonal), kYesNo, options.answers.diagonalOne)) {
        return Failure(helpText, "--diagonal: yes か no を指定してください: " + parser.value(diagonal));
    }
    bool portOk = false;
    const int portNumber = parser.value(port).toInt(&portOk);
    if (!portOk || portNumber < 1 || portNumber > 65535) {
        return Failure(helpText, "--port: 1 から 65535 の番号を指定してください: " + parser.value(port));
    }
    options.portText = std::to_string(portNumber);
    const QString encoding = parser.value(replyEncoding);
    if (encoding != "auto" && encoding != "shift_jis" && encoding != "utf-8") {
        return Failure(helpText, "--reply-encoding: auto、shift_jis か utf-8 を指定してください: " + encoding);
    }
    options.replyEncoding = encoding == "utf-8"       ? ReplyEncoding::Utf8
                            : encoding == "shift_jis" ? ReplyEncoding::ShiftJis
                                                      : ReplyEncoding::Auto;

    options.inference.UseSigmoid = !parser.isSet(noSigmoid);
    options.inference.UseForceStabilityFilter = !parser.isSet(noFilter);
    options.inference.UseRandomTerm = !parser.isSet(noRandom);
    options.inference.DoubledLabelIdentify = !parser.isSet(noLink);
    options.inference.HoldInitialInputValue = parser.isSet(hold);

    options.untilStable = parser.isSet(untilStable);
    bool epsilonOk = false;
    options.recall.epsilon = parser.value(epsilon).toDouble(&epsilonOk);
    if (!epsilonOk || !(options.recall.epsilon >= 0.0)) {
        return Failure(helpText, "--epsilon: 0 以上の数を指定してください: " + parser.value(epsilon));
    }
    bool stepsOk = false;
    options.recall.maxSteps = parser.value(maxSteps).toInt(&stepsOk);
    if (!stepsOk || options.recall.maxSteps < 1 || options.recall.maxSteps > 32767) {
        return Failure(helpText, "--max-steps: 1 から 32767 の回数を指定してください: " + parser.value(maxSteps));
    }
    const QString passName = parser.value(pass);
    if (passName != "bidirectional" && passName != "hopfield") {
        return Failure(helpText, "--pass: bidirectional か hopfield を指定してください: " + passName);
    }
    options.recall.pass = passName == "hopfield" ? RecallPass::Hopfield : RecallPass::Bidirectional;
    result.options = options;
    return result;
}

}  // namespace bam
