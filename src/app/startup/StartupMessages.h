#pragma once

// The texts the start-up road shows: message boxes and the wait window's
// status lines.

#include "runtime/Text.h"

namespace korimaru::startup_text {

inline constexpr TextView AlreadyRunning = u"korimaruはすでに起動しています。";
inline constexpr TextView ClockNotConfirmed =
    u"PCの時間が30分以上ずれているまたはインターネットの未接続、タイムアウト、"
    u"セキュリティソフトによるブロックなどの可能性があります。";
inline constexpr TextView PageNotFetched = u"サーバーにアクセスできませんでした。";
inline constexpr TextView RemoteStop = u"現在korimaruを起動出来ません。";
inline constexpr TextView NoticeLogUnreadable = u"InfoLogファイルオープンエラー";
// Any unforeseen error on the road: the program ends with this message.
inline constexpr TextView StartupFailed = u"起動中にエラーしました。korimaruを終了します。";

inline constexpr TextView StatusAccessingServer = u"サーバーにアクセスしています…";
inline constexpr TextView StatusFetchingData = u"データを取得しています…";
inline constexpr TextView StatusSettingUp = u"アプリケーションデータを設定中…";
inline constexpr TextView StatusReady = u"上部テキストに文字を入力して下さい。";

} // namespace korimaru::startup_text
