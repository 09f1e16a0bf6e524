#include "app/startup/StartupContext.h"

namespace korimaru {

void startupPump(Session& s, UiPort& ui) {
    ui.pumpMessages();
    if (s.QuitRequested) {
        throw StartupQuit{};
    }
}

} // namespace korimaru
