/*
 * Turns an errno value into one line of text: a Japanese reason picked by a switch, then the
 * system's own message in full-width parentheses.
 */
#include "core/system_error_text.h"

#include <cerrno>
#include <string_view>
#include <system_error>

namespace bam {

namespace {

// Returns only string literals, so the view the caller keeps of the result never dangles.
const char* JapaneseReason(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC: return "ディスクの空き領域が足りません";
        case EDQUOT: return "ディスクの使用量の上限を超えます";
        case EROFS: return "読み取り専用のファイルシステムです";
        case EACCES:
        case EPERM: return "アクセスが許可されていません";
        case ENOENT: return "ファイルまたはフォルダが見つかりません";
        case ENAMETOOLONG: return "ファイル名またはパスが長すぎます";
        case EISDIR: return "ファイルではなくフォルダです";
        case ENOTDIR: return "パスの途中にフォルダでないものがあります";
        case ELOOP: return "シンボリックリンクが多すぎるか、循環しています";
        case EFBIG: return "ファイルが大きすぎます";
        case ENOMEM: return "メモリが足りません";
        case EIO: return "入出力エラーが起きました";
        case EMFILE:
        case ENFILE: return "開いているファイルが多すぎます";
        case EBUSY:
        case ETXTBSY: return "ファイルが使用中です";
        case EEXIST: return "同じ名前のファイルがすでにあります";
        // Also reached by 0 and unknown numbers; the system message appended by the caller still
        // tells such errors apart.
        default: return "システムのエラーが起きました";
    }
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
    const std::string system = std::error_code(errorNumber, std::generic_category()).message();
    const std::string_view reason = JapaneseReason(errorNumber);
    std::string text;
    // The 6 is the two full-width parentheses, three bytes each in UTF-8, so the appends need no
    // reallocation.
    text.reserve(reason.size() + system.size() + 6);
    text.append(reason).append("（").append(system).append("）");
    return text;
}

}  // namespace bam
