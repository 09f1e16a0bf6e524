#pragma once

// Status texts and messages that more than one command shows, and the test
// behind the one key-code refusal both commands share.

#include <string_view>

namespace korimaru {

// The status line while a command works, after a success, and after a stop or
// a failure.
inline constexpr std::u16string_view BusyStatus = u"実行中…";
inline constexpr std::u16string_view DoneStatus = u"完了";
inline constexpr std::u16string_view StopText = u"中止、エラー、鍵相違または終了。";
// What the stop button writes into the status line.
inline constexpr std::u16string_view StoppedStatus = u"中止されました。";

inline constexpr std::u16string_view OverwriteQuestion =
    u"下側のテキストボックスに文字がありますが上書きしますか？";
inline constexpr std::u16string_view NoKeyCodeMessage = u"鍵コードが入力されていません。";
// A key code holding U+0000: the key box refuses one, and the key digest
// cannot read one, so both commands refuse it before any work.
inline constexpr std::u16string_view NulKeyCodeMessage = u"鍵コードにヌル文字は使用できません。";
inline bool holdsNul(std::u16string_view key) {
    return key.find(u'\0') != std::u16string_view::npos;
}

} // namespace korimaru
