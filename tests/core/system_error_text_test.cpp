// System errors as the user reads them: a Japanese sentence of its own for each common case,
// then the system's own text in parentheses.
#include "core/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace bam {
namespace {

TEST(SystemErrorText, CommonCasesHaveTheirOwnJapaneseSentenceAndKeepTheSystemsText) {
    const struct {
        int error;
        const char* japanese;
    } cases[] = {
        {ENOSPC, "ディスクの空き領域が足りません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {EACCES, "アクセスが許可されていません"},
        {EPERM, "アクセスが許可されていません"},
        {ENOENT, "ファイルまたはフォルダが見つかりません"},
        {ENAMETOOLONG, "ファイル名またはパスが長すぎます"},
        {EISDIR, "ファイルではなくフォルダです"},
        {ENOTDIR, "パスの途中にフォルダでないものがあります"},
        {EFBIG, "ファイルが大きすぎます"},
        {EDQUOT, "ディスクの使用量の上限を超えます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(SystemErrorText(c.error),
                  std::string(c.japanese).append("（").append(std::strerror(c.error)).append("）"));
    }
}

TEST(SystemErrorText, AnyOtherErrorStillGivesJapaneseAndTheSystemsText) {
    const std::string text = SystemErrorText(EPROTO);
    EXPECT_EQ(text, std::string("システムのエラーが起きました（").append(std::strerror(EPROTO)).append("）"));
    // Never only the system's English.
    EXPECT_NE(SystemErrorText(ENOSPC), SystemErrorText(EPROTO));
}

}  // namespace
}  // namespace bam
