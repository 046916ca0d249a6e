#include "files/utf8_stream_check.h"

#include <string>

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace bam::files {
namespace {

// Fed in two pieces cut at every place, and in pieces of one byte, the stream's verdict is the
// verdict on the whole text: a sequence cut by a piece boundary is judged once it is whole.
TEST(Utf8StreamCheck, AnyCutIntoPiecesGivesTheVerdictOfTheWhole) {
    const std::string ascii(40, 'a');  // long enough for the word-at-a-time skip
    const std::string texts[] = {
        "",
        ascii,
        ascii + "犬" + ascii + "\xF0\x9F\x98\x80",
        "犬=1\r\n猫=2",
        ascii + "\xE7\x8A",              // cut short at the end
        ascii + "\xE0\x80\x80" + ascii,  // a second byte out of the lead's range
        ascii + "\xFA\x40",              // a byte that starts nothing (CP932)
        "\x8C\xA2=1",                    // CP932
        "\xED\xA0\x80",                  // a surrogate
    };
    for (const std::string& text : texts) {
        const TextEncoding whole = IsValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Cp932;
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            Utf8StreamCheck check;
            check.Feed(text.data(), cut);
            check.Feed(text.data() + cut, text.size() - cut);
            EXPECT_EQ(check.Finish(), whole) << text << " cut at " << cut;
        }
        Utf8StreamCheck bytewise;
        for (const char& byte : text) bytewise.Feed(&byte, 1);
        EXPECT_EQ(bytewise.Finish(), whole) << text << " byte by byte";
    }
}

}  // namespace
}  // namespace bam::files
