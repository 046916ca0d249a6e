#include "network/network_module.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

namespace bam {
namespace {

// The protocol's functions on their own: reading a request, and the reply the memories'
// activities make, with no clear and no step between them.

TEST(ParseReceivedString, ChoosesTheEncodingOnceFromEveryByte) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        bool ascii;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"ASCII", "dog=1\r\n", TextEncoding::Utf8, true, {"dog", ""}},
        {"UTF-8", "犬=1\r\n猫=2", TextEncoding::Utf8, false, {"犬", "猫"}},
        {"CP932", "\x8C\xA2=1\r\n", TextEncoding::Cp932, false, {"犬", ""}},
        // One CP932 byte at the end makes the whole request CP932, its first line included.
        {"CP932 late", "\x8C\xA2=1\r\nx=\x82\xA0", TextEncoding::Cp932, false, {"犬", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedRequest request = ParseReceivedString(c.bytes, 1024);
        EXPECT_EQ(request.encoding, c.encoding);
        EXPECT_EQ(request.asciiOnly, c.ascii);
        EXPECT_EQ(request.ReceivedLabels, c.labels);
    }
}

TEST(ParseReceivedString, ALongUtf8RequestKeepsEveryJapaneseLabel) {
    // Above 128 KiB, with Japanese labels: every piece is read as UTF-8.
    std::string bytes;
    std::vector<std::string> labels;
    for (int i = 0; bytes.size() < (size_t{200} << 10); ++i) {
        labels.push_back("犬" + std::to_string(i) + "号");
        bytes += labels.back() + "=1\r\n";
    }
    labels.emplace_back();
    const ReceivedRequest request = ParseReceivedString(bytes, 64);
    EXPECT_EQ(request.encoding, TextEncoding::Utf8);
    EXPECT_EQ(request.ReceivedLabels, labels);
    EXPECT_LE(request.preview.shown.size(), 64u);
    EXPECT_EQ(request.preview.shown.size() + request.preview.leftOutBytes, bytes.size());
}

TEST(MakeSendString, EchoThenActivitiesAboveTheThresholdInTheChosenEncoding) {
    testing::ScriptedDialogs dialogs;
    MainModule module(dialogs);
    const int16_t slot = module.FindFreeMemorySlot();
    ASSERT_TRUE(module.Memory(slot).TakeMatrix({{"犬", "cat"}, {"bark"}, {0.0, 0.0}, "m", "m"}));
    module.AddLoadedMemory(slot);
    // Activities as a step might leave them: the largest, 2, sets the threshold at 0.2.
    module.Memory(slot).SetMatrixInitialInputRow(0, 2.0);
    module.Memory(slot).SetMatrixInitialInputRow(1, 0.2);
    module.Memory(slot).SetMatrixInitialInputCol(0, -0.25);
    EXPECT_EQ(CalculateSendThreshold(module), 0.2);

    const ReceivedRequest request = ParseReceivedString("x=1\r\n犬=3\r\n", 1024);
    const SentReply reply = MakeSendString(module, request, ReplyEncoding::Auto);
    EXPECT_EQ(reply.SendThreshold, 0.2);
    // 犬 is echoed with its received value, so its activity is not listed; cat equals the
    // threshold and is left out.
    EXPECT_EQ(reply.text, "x=1\r\n犬=3\r\nbark=-0.25\r\n");
    EXPECT_EQ(reply.encoding, TextEncoding::Utf8);
    EXPECT_EQ(reply.bytes, reply.text);
    EXPECT_EQ(MakeSendString(module, request, ReplyEncoding::Cp932).bytes, "x=1\r\n\x8C\xA2=3\r\nbark=-0.25\r\n");

    const std::vector<ReplyPair> pairs = MakeSendPairs(module, request, reply.SendThreshold);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].label, "bark");
    EXPECT_EQ(pairs[2].value, -0.25);
}

}  // namespace
}  // namespace bam
