/*
 * Builds the Japanese messages that say why the lock cannot be used. Each message is a pattern
 * whose numbered marks lockText fills in, and wayReason picks the pattern by the kind of failure
 * in the walk's result. Nothing here keeps state between calls.
 */
#include "platform/LockText.h"

#include "platform/SystemErrorText.h"

#include <cerrno>

namespace korimaru {

std::string lockText(std::string pattern, std::initializer_list<std::string> values) {
    int number = 1;
    for (const std::string& value : values) {
        const std::string mark = "%" + std::to_string(number++);
        // The search resumes after the inserted value, so a value that contains its own mark
        // cannot loop for ever: "/a%1" put in at 0 continues at 4.
        for (auto at = pattern.find(mark); at != std::string::npos;
             at = pattern.find(mark, at + value.size())) {
            pattern.replace(at, mark.size(), value);
        }
    }
    return pattern;
}

std::string lockError(int error) {
    return systemErrorText(error);
}

std::string accountsUnread(const std::string& folder) {
    return lockText("ユーザーとグループの一覧を読み込めないため、グループが書き込めるフォルダ %1 "
                    "を使えるかどうか分かりません。",
                    {folder});
}

std::string wayReason(const Walked& w) {
    const std::string& at = w.at;
    std::string said;
    switch (w.failure) {
    case WalkFailure::NotAFolder:
        said = lockText("ロックファイルへの途中の %1 がフォルダではありません。", {at});
        break;
    case WalkFailure::OthersFolder:
        said = lockText(
            "ロックファイルへの途中のフォルダ %1 が他のユーザーのものであるため使えません。", {at});
        break;
    case WalkFailure::OthersCanWrite:
        said = lockText(
            "ロックファイルへの途中のフォルダ %1 に他のユーザーも書き込めるため使えません。", {at});
        break;
    case WalkFailure::OthersLink:
        said = lockText("ロックファイルへの途中の %1 が他のユーザーのシンボリックリンク"
                        "であるため使えません。",
                        {at});
        break;
    case WalkFailure::AccountsUnread:
        said = accountsUnread(at);
        break;
    case WalkFailure::CannotMake:
        said = lockText("ロックファイルへの途中のフォルダ %1 の中に %2 を作成できません（%3）。",
                        {at, w.name, lockError(w.error)});
        break;
    case WalkFailure::LinkLoop:
        said = lockText("ロックファイルへの途中の %1 を開けません（%2）。", {at, lockError(ELOOP)});
        break;
    // Failures without a case of their own are told as a folder that cannot be opened; an error of
    // 0 becomes EIO, so the message never gives success as its reason.
    default:
        said = lockText("ロックファイルへの途中のフォルダ %1 を開けません（%2）。",
                        {at, lockError(w.error != 0 ? w.error : EIO)});
    }
    // Left out for OthersLink, whose message already calls `at` itself a symbolic link.
    if (!w.viaLink.empty() && w.failure != WalkFailure::OthersLink) {
        said += lockText("（%1 はシンボリックリンク %2 の先です。）", {at, w.viaLink});
    }
    return said;
}

} // namespace korimaru
