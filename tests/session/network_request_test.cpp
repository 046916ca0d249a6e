#include "session/session.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/text.h"
#include "core/utf8.h"
#include "memoryset/messages.h"
#include "network/network_module.h"
#include "network/protocol_test_support.h"
#include "network/reply_encoding.h"
#include "support/registry_tampering.h"

namespace bam {
namespace {

using testing::kWorkedReply;
using testing::kWorkedRequest;

class NetworkProtocol : public ::testing::Test {
protected:
    testing::ProtocolSetup set;
    AssociativeMemoryClass& memory(int slot) { return set.module.Memory(slot); }
};

TEST_F(NetworkProtocol, WorkedExample) {
    set.LoadWorkedExample();
    ASSERT_EQ(std::string(kWorkedRequest).size(), 18u);
    EXPECT_EQ(set.Ask(kWorkedRequest), kWorkedReply);

    EXPECT_EQ(set.ReceivedLabels(), (std::vector<std::string>{"dog", "meow", ""}));
    EXPECT_EQ(set.ReceivedValues(), (std::vector<double>{1.0, 0.5, 0.0}));
    EXPECT_EQ(set.session.SendThreshold(), 0.1);
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 1.0);
    EXPECT_EQ(memory(0).GetMatrixInitialInputCol(1), 0.5);
    EXPECT_NEAR(memory(0).GetMatrixOutputRow(0), 0.3077, 1e-12);
    // The clear command runs first (the run count starts again from 0), then the
    // bidirectional command, whose status stays.
    EXPECT_EQ(set.module.InferenceRunCount(), 1);
    EXPECT_NE(set.session.StatusText().find("推論回数: 1 回"), std::string::npos);
    EXPECT_TRUE(set.dialogs.log.empty());
}

TEST_F(NetworkProtocol, EveryRequestStartsFromAClearedStateAndRunsOneStep) {
    set.LoadWorkedExample();
    set.Ask("cat=1\r\n");
    EXPECT_EQ(set.Ask(kWorkedRequest), kWorkedReply);
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(1), 0.0);  // cat's input of the first request
    EXPECT_EQ(set.module.InferenceRunCount(), 1);
}

TEST_F(NetworkProtocol, ValueTexts) {
    set.Load({"v"}, {"w"}, {0.0});
    struct Case {
        const char* text;
        double value;
        const char* echo;
    };
    const Case cases[] = {
        {"abc", 0.0, "0"},    {"1,5", 1.0, "1"},    {"2.5e-1", 0.25, "0.25"}, {".5", 0.5, "0.5"},
        {"0.50", 0.5, "0.5"}, {"&H10", 16.0, "16"}, {"", 0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string reply = set.Ask("v=" + std::string(c.text) + "\r\n");
        EXPECT_EQ(reply, "v=" + std::string(c.echo) + "\r\n");
        ASSERT_EQ(set.ReceivedValues().size(), 2u);
        EXPECT_EQ(set.ReceivedValues()[0], c.value);
        EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), c.value);
    }
}

// Requests on a memory whose weights are all 0, so that only the echo group can answer.
TEST_F(NetworkProtocol, PiecesAndPairs) {
    set.Load({"dog"}, {"bark"}, {0.0});
    struct Case {
        const char* name;
        const char* request;
        const char* reply;
    };
    const Case cases[] = {
        {"two = are not a pair", "a=b=c\r\nx=1\r\n", "=0\r\nx=1\r\n"},
        {"one =0 for every non-pair", "no pair\r\n\r\na=1=2\r\n", "=0\r\n"},
        {"first empty label wins", "no pair\r\n=5\r\n", "=0\r\n"},
        {"an empty label is a label", "=5\r\nno pair\r\n", "=5\r\n"},
        {"the last piece is not echoed", "x=1\r\ny=2", "x=1\r\n"},
        {"no CR LF, no echo", "x=1", ""},
        {"empty request", "", ""},
        {"one empty line", "\r\n", "=0\r\n"},
        {"lone CR and LF do not cut", "a\rb=2\nc\r\n", "a\rb=2\r\n"},
        {"labels are case-sensitive", "A=1\r\na=2\r\n", "A=1\r\na=2\r\n"},
        {"blanks belong to the label", " dog = 1\r\n", " dog =1\r\n"},
        {"first line of a label wins", "dog=1\r\ndog=0.3\r\n", "dog=1\r\n"},
        {"CR CR LF", "x=1\r\r\n", "x=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.Ask(c.request), c.reply);
    }
}

TEST_F(NetworkProtocol, MalformedPiecesLeaveEmptyLabelsAndZeros) {
    set.Ask("a=1\r\nb==2\r\nc\r\nd=4");
    EXPECT_EQ(set.ReceivedLabels(), (std::vector<std::string>{"a", "", "", "d"}));
    EXPECT_EQ(set.ReceivedValues(), (std::vector<double>{1.0, 0.0, 0.0, 4.0}));
}

TEST_F(NetworkProtocol, BlanksAroundTheEqualsSignMatchNoLabel) {
    set.LoadWorkedExample();
    EXPECT_EQ(set.Ask(" dog = 1\r\n"), " dog =1\r\n");
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 0.0);
}

TEST_F(NetworkProtocol, LastLineWithoutLineEndIsAppliedButNotEchoed) {
    set.LoadWorkedExample();
    // dog is not echoed, but its activity 0.3077 stands out in the activity group.
    EXPECT_EQ(set.Ask("meow=0.5\r\ndog=1"), "meow=0.5\r\ndog=0.3077\r\nbark=0.46\r\n");
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 1.0);
}

TEST_F(NetworkProtocol, DuplicateLabelKeepsTheLaterValueAndTheFirstEcho) {
    set.LoadWorkedExample();
    // bark = 0.46 * 0.3 stands out; meow = 0.31 * 0.3 does not.
    EXPECT_EQ(set.Ask("dog=1\r\ndog=0.3\r\n"), "dog=1\r\nbark=0.138\r\n");
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 0.3);
}

TEST_F(NetworkProtocol, LabelInSeveralMemoriesIsSetEverywhereAndListedOnceFromItsFirstPlace) {
    // Slot 0: row x, column a (0.5): a becomes 0.5, then x 0.25.
    // Slot 1: column x of a memory with row b; slot 2: row x, column y (1): y 1, x 1.
    set.Load({"x"}, {"a"}, {0.5});
    set.Load({"b"}, {"x"}, {0.0});
    set.Load({"x"}, {"y"}, {1.0});
    EXPECT_EQ(set.Ask("x=1"), "x=0.25\r\na=0.5\r\ny=1\r\n");
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 1.0);
    EXPECT_EQ(memory(1).GetMatrixInitialInputCol(0), 1.0);
    EXPECT_EQ(memory(2).GetMatrixInitialInputRow(0), 1.0);
}

TEST_F(NetworkProtocol, ActivityEqualToTheThresholdIsNotReported) {
    const double above = std::nextafter(0.1, 1.0);
    set.Load({"dog"}, {"edge", "above", "below"}, {0.1, above, -above});
    EXPECT_EQ(set.Ask("dog=1"), "above=" + FormatGeneral15(above) + "\r\nbelow=" + FormatGeneral15(-above) + "\r\n");
    EXPECT_EQ(set.session.SendThreshold(), 0.1);
    EXPECT_EQ(memory(0).GetMatrixOutputCol(0), 0.1);
}

TEST_F(NetworkProtocol, HeldValueOfFiveRaisesTheThreshold) {
    InferenceOptions options = testing::HandWorkedOptions();
    options.HoldInitialInputValue = true;
    set.session.SetOptions(options);
    // dog stays 5; bark = clamp(5 * 0.5) = 1 is above 0.5, meow = 5 * 0.1 = 0.5 is not.
    set.Load({"dog"}, {"bark", "meow"}, {0.5, 0.1});
    EXPECT_EQ(set.Ask("dog=5"), "dog=5\r\nbark=1\r\n");
    EXPECT_EQ(set.session.SendThreshold(), 0.5);
    EXPECT_EQ(memory(0).GetMatrixOutputRow(0), 5.0);
    EXPECT_EQ(memory(0).GetMatrixOutputCol(1), 0.5);
}

TEST_F(NetworkProtocol, NoMemoryLoadedAnswersWithTheEchoAlone) {
    EXPECT_EQ(set.Ask(kWorkedRequest), "dog=1\r\nmeow=0.5\r\n");
    EXPECT_EQ(set.session.SendThreshold(), 6553.5);
}

TEST_F(NetworkProtocol, MalformedRegistryEntryShowsItsMessageAndTheOthersApply) {
    set.LoadWorkedExample();
    testing::RegistryTampering::AddPlace(set.module, "dog", 0, 1, 1);  // neither a row nor a column place
    testing::RegistryTampering::AddPlace(set.module, "dog", 0, -1, 0);
    set.Ask("dog=0.7\r\n");
    EXPECT_EQ(set.dialogs.texts(), (std::vector<std::string>{memoryset_messages::kBadLabelData}));
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 0.7);
    EXPECT_EQ(memory(0).GetMatrixInitialInputCol(0), 0.7);
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(1), 0.0);
}

// Every shape that names neither a row nor a column shows the message once and is skipped;
// in particular both indices at -1 never reach row -1.
TEST_F(NetworkProtocol, EveryMalformedRegistryShapeIsSkippedWithItsMessage) {
    set.LoadWorkedExample();
    memory(0).SetMatrixInitialInputCol(1, 0.25);  // changed by nothing below but the clear
    const LabelOccurrence shapes[] = {{0, -1, -1}, {0, 0, 0}, {0, -2, -1}, {0, 1, -5}};
    for (const LabelOccurrence& p : shapes)
        testing::RegistryTampering::AddPlace(set.module, "dog", p.slot, p.row, p.col);
    testing::RegistryTampering::AddPlace(set.module, "cat", 0, -1, -1);  // after cat's own row 1
    SetLabelInitialInput(set.module, "dog", 0.7);
    // Three malformed shapes, three messages. The value reaches dog's own row 0, and row 1
    // through the last extra place, a row place since its column is negative.
    EXPECT_EQ(set.dialogs.texts(), std::vector<std::string>(3, memoryset_messages::kBadLabelData));
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 0.7);
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(1), 0.7);
    EXPECT_EQ(memory(0).GetMatrixInitialInputCol(0), 0.0);
    EXPECT_EQ(memory(0).GetMatrixInitialInputCol(1), 0.25);

    // The same through a whole request: one message for cat's malformed place, and its row applied.
    set.dialogs.clear();
    set.Ask("cat=0.5\r\n");
    EXPECT_EQ(set.dialogs.texts(), std::vector<std::string>{memoryset_messages::kBadLabelData});
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(1), 0.5);
    EXPECT_EQ(memory(0).GetMatrixInitialInputRow(0), 0.0);
}

TEST_F(NetworkProtocol, LargeRequestEchoesEveryDistinctLabel) {
    std::string request;
    std::string expected;
    const int pairs = 200000;
    for (int i = 0; i < pairs; ++i) {
        std::string line = "l";
        line += std::to_string(i);
        line += '=';
        line += std::to_string(i % 7);
        line += "\r\n";
        request += line;
        expected += line;
    }
    request += "l5=9\r\n";  // a repeat adds nothing
    EXPECT_EQ(set.Ask(request), expected);
}

// The text of a request as the protocol hands it to the view.
std::string ShownText(Session& session, std::string_view bytes, NetworkExchange* exchange = nullptr) {
    NetworkExchange result = session.ExecuteNetworkCommand(bytes);
    std::string shown = result.requestPreview.shown;
    if (exchange) *exchange = std::move(result);
    return shown;
}

TEST_F(NetworkProtocol, RepliesGoBackInTheEncodingTheRuleAndTheSettingChoose) {
    // 犬 links to 吠える; in a second memory the ASCII label wan links to 吠える too, so an
    // ASCII request gets a Japanese label it never sent.
    set.Load({"犬"}, {"吠える"}, {0.5});
    set.Load({"wan"}, {"吠える"}, {0.5});
    const std::string cp932Bark = "\x96\x69\x82\xA6\x82\xE9";  // 吠える in CP932
    struct Case {
        const char* name;
        ReplyEncoding setting;
        std::string request;
        std::string text;   // the request as decoded
        std::string reply;  // the reply's bytes
    };
    const Case cases[] = {
        {"Shift_JIS, auto", ReplyEncoding::Auto, "\x8C\xA2=1\r\n", "犬=1\r\n",
         "\x8C\xA2=1\r\n" + cp932Bark + "=0.5\r\n"},
        {"UTF-8, auto", ReplyEncoding::Auto, "犬=1\r\n", "犬=1\r\n", "犬=1\r\n吠える=0.5\r\n"},
        {"ASCII, auto", ReplyEncoding::Auto, "wan=1\r\n", "wan=1\r\n", "wan=1\r\n" + cp932Bark + "=0.5\r\n"},
        {"UTF-8, forced Shift_JIS", ReplyEncoding::Cp932, "犬=1\r\n", "犬=1\r\n",
         "\x8C\xA2=1\r\n" + cp932Bark + "=0.5\r\n"},
        {"Shift_JIS, forced UTF-8", ReplyEncoding::Utf8, "\x8C\xA2=1\r\n", "犬=1\r\n", "犬=1\r\n吠える=0.5\r\n"},
        {"ASCII, forced UTF-8", ReplyEncoding::Utf8, "wan=1\r\n", "wan=1\r\n", "wan=1\r\n吠える=0.5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set.session.SetReplyEncoding(c.setting);
        NetworkExchange exchange;
        EXPECT_EQ(ShownText(set.session, c.request, &exchange), c.text);
        EXPECT_EQ(exchange.replyBytes, c.reply);
        EXPECT_EQ(exchange.replyText, DecodeAs(c.reply, exchange.replyEncoding));
    }
}

TEST(ChooseReplyEncoding, Table) {
    constexpr TextEncoding kCp932 = TextEncoding::Cp932;
    constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
    struct Case {
        const char* name;
        std::string request;
        bool ascii;
        TextEncoding automatic;
    };
    const Case cases[] = {
        {"ASCII pairs", "bark=1\r\n", true, kCp932},
        {"ASCII with slashes and a star", "BOS/EOS/*=1\r\n", true, kCp932},
        {"empty request", "", true, kCp932},
        {"ASCII longer than one word", "abcdefghijklmnop=1\r\n", true, kCp932},
        {"UTF-8 label", "犬=1\r\n", false, kUtf8},
        {"UTF-8 after sixteen ASCII bytes", "abcdefghijklmnop=1\r\n犬=1\r\n", false, kUtf8},
        {"UTF-8 only in a value", "dog=１\r\n", false, kUtf8},
        {"CP932 label", "\x8C\xA2=1\r\n", false, kCp932},
        {"CP932 half-width kana", "\xB2\xC7=1\r\n", false, kCp932},
        {"invalid in both", "\xFF=1\r\n", false, kCp932},
        {"UTF-8 cut off at the end", "犬=1\r\n\xE7\x8A", false, kCp932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAscii(c.request), c.ascii);
        EXPECT_EQ(ChooseReplyEncoding(ReplyEncoding::Auto, c.request), c.automatic);
        EXPECT_EQ(ChooseReplyEncoding(ReplyEncoding::Cp932, c.request), kCp932);
        EXPECT_EQ(ChooseReplyEncoding(ReplyEncoding::Utf8, c.request), kUtf8);
    }
}

TEST_F(NetworkProtocol, InvalidBytesBecomeReplacementCharacters) {
    set.Load({"犬"}, {"吠える"}, {0.5});
    // 0xFF is no CP932 byte; a lead byte before CR LF does not swallow the line end.
    NetworkExchange exchange;
    EXPECT_EQ(ShownText(set.session, "\xFF=1\r\n\x8C\xA2=1\r\n\x81\r\n", &exchange),
              "\xEF\xBF\xBD=1\r\n犬=1\r\n\xEF\xBF\xBD\r\n");
    EXPECT_EQ(exchange.replyText, "\xEF\xBF\xBD=1\r\n犬=1\r\n=0\r\n吠える=0.5\r\n");
    EXPECT_EQ(set.ReceivedLabels().size(), 4u);
}

TEST_F(NetworkProtocol, TheNetworkTabGetsBoundedPreviewsOfTheRequestAndTheReply) {
    set.LoadWorkedExample();
    // A request of a megabyte: the preview holds whole characters up to the bound and says
    // how much was left out; a short reply is shown whole.
    const std::string request = "dog=1\r\n" + std::string(1 << 20, 'x') + "犬";
    const NetworkExchange exchange = set.session.ExecuteNetworkCommand(request);
    EXPECT_LE(exchange.requestPreview.shown.size(), Session::kNetworkPreviewBytes);
    EXPECT_EQ(exchange.requestPreview.shown.size() + exchange.requestPreview.leftOutBytes, request.size());
    EXPECT_EQ(exchange.requestPreview.shown, request.substr(0, exchange.requestPreview.shown.size()));
    EXPECT_EQ(exchange.replyPreview.shown, exchange.replyText);
    EXPECT_EQ(exchange.replyPreview.leftOutBytes, 0u);
    EXPECT_EQ(exchange.replyText, "dog=1\r\nbark=0.46\r\nmeow=0.31\r\n");
}

}  // namespace
}  // namespace bam
