#include "app/NoDisplayReason.h"

#include <QRegularExpression>
#include <cstdlib>
#include <cstring>

namespace korimaru {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The socket a Wayland client connects to: WAYLAND_DISPLAY as a path, or as a
// name in XDG_RUNTIME_DIR, "wayland-0" by default.
std::string waylandSocket() {
    std::string name = variable("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    if (name.front() == '/') {
        return name;
    }
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    return runtime.empty() ? name : runtime + "/" + name;
}

std::string named(const std::string& plugin) {
    const std::string chosen = variable("QT_QPA_PLATFORM");
    std::string text = "表示プラグイン「" + plugin + "」";
    if (!chosen.empty()) {
        text += "（QT_QPA_PLATFORM=" + chosen + "）";
    }
    return text;
}

} // namespace

void NoDisplayReason::note(const char* category, const QString& message) {
    if (category == nullptr || std::strcmp(category, "qt.qpa.plugin") != 0) {
        return;
    }
    // Qt's words: "Could not find the Qt platform plugin "foo" in """, and
    // "Could not load the Qt platform plugin "xcb" in "" even though it was
    // found."
    static const QRegularExpression attempt(
        QStringLiteral(R"re(Could not (find|load) the Qt platform plugin "([^"]*)")re"));
    const QRegularExpressionMatch m = attempt.match(message);
    if (m.hasMatch()) {
        attempts_.push_back({m.captured(2).toStdString(), m.captured(1) == QLatin1String("load")});
    }
}

std::string NoDisplayReason::text() const {
    std::string text;
    for (const Attempt& a : attempts_) {
        std::string one;
        const bool wayland = a.plugin.rfind("wayland", 0) == 0;
        if (!a.installed) {
            one = named(a.plugin) + "がインストールされていません";
            if (a.plugin == "wayland" || a.plugin == "wayland-egl") {
                one += "（qt6-wayland パッケージにあります）";
            }
        } else if (wayland) {
            one = "Wayland のソケット " + waylandSocket() + " に接続できませんでした";
        } else if (a.plugin == "xcb") {
            const std::string display = variable("DISPLAY");
            one = display.empty()
                      ? std::string("DISPLAY がないため X11 の画面に接続できませんでした")
                      : "X11 の画面 DISPLAY=" + display + " に接続できませんでした";
        } else {
            one = named(a.plugin) + "を起動できませんでした";
        }
        text += (text.empty() ? "" : "、") + one;
    }
    return text.empty() ? std::string("表示プラグインを起動できませんでした") : text;
}

} // namespace korimaru
