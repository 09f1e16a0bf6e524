/*
 * Turns an errno value into text for the user: a table of Japanese names is asked first, and the
 * system's own wording stands in when the table has none. The number is passed in rather than read
 * from errno, so a caller can keep it across other calls.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace korimaru {

namespace {

const char* japaneseName(int error) {
    switch (error) {
    case ENOENT:
        return "見つかりません";
    case ENOTDIR:
        return "途中にフォルダではないものがあります";
    case EISDIR:
        return "フォルダです";
    case EACCES:
    case EPERM:
        return "許可がありません";
    case EEXIST:
        return "すでに存在します";
    case ENOTEMPTY:
        return "フォルダが空ではありません";
    case EROFS:
        return "読み取り専用のファイルシステムです";
    case ELOOP:
        return "シンボリックリンクが多すぎるか循環しています";
    case EMFILE:
        return "このプロセスが開いているファイルが多すぎます";
    case ENFILE:
        return "システム全体で開いているファイルが多すぎます";
    case ENOSPC:
        return "ディスクの空き容量がありません";
    case EDQUOT:
        return "ディスク使用量の制限を超えています";
    case ENAMETOOLONG:
        return "名前が長すぎます";
    case EIO:
        return "入出力エラーが起きました";
    case EBUSY:
        return "使用中です";
    case ENOMEM:
        return "メモリが足りません";
    case EXDEV:
        return "別のファイルシステムにあります";
    case EMLINK:
        return "リンクが多すぎます";
    case EINVAL:
        return "この操作はできません";
    case ENOLCK:
        return "ロックが使えません";
    // The error a non-blocking flock() gives when the lock is held elsewhere; on Linux EAGAIN is
    // the same number, so a separate case for it would not compile.
    case EWOULDBLOCK:
        return "ほかのプロセスがロックしています";
    case ESTALE:
        return "ネットワーク上のファイルが見つからなくなりました";
    case EINTR:
        return "中断されました";
    case ETXTBSY:
        return "実行中のファイルです";
    case EFBIG:
        return "ファイルが大きすぎます";
    case EOPNOTSUPP:
        return "このファイルシステムではできない操作です";
    default:
        // Null tells systemErrorText() to fall back.
        return nullptr;
    }
}

} // namespace

std::string systemErrorText(int error) {
    if (const char* name = japaneseName(error)) {
        return name;
    }
    // Copied into the returned string, since a later strerror() call may overwrite its buffer.
    return std::strerror(error);
}

} // namespace korimaru
