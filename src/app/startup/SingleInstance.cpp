#include "app/startup/SingleInstance.h"

#include "app/startup/StartupContext.h"
#include "runtime/Text.h"

#include <cstdio>

namespace korimaru {

bool anotherInstanceRunning(InstanceLock& lock) {
    switch (lock.acquire()) {
    case InstanceLock::Result::Held:
        return false;
    case InstanceLock::Result::HeldElsewhere:
        return true;
    case InstanceLock::Result::Unavailable:
        break;
    }
    // Where the account could not be looked up, there is no path to name.
    const std::string file = lock.path().empty() ? std::string() : " " + lock.path() + " ";
    const std::string reason =
        "多重起動防止のロックファイル" + file + "を作成できません。" + lock.problem();
    // Said on the terminal too, for a start from one.
    std::fprintf(stderr, "korimaru: %s\n", reason.c_str());
    throw StartupRefused("the single-instance lock file cannot be made", fromUtf8(reason));
}

} // namespace korimaru
