#pragma once

// A session whose start-up tables hold what the code alphabets and the
// code-table coders read: the target hidden digit strings and the four
// character lists as start-up builds them. Header only (tests and benchmarks).

#include "StartedSession.h"
#include "runtime/NoWindowUi.h"
#include "tables/BuildCharLists.h"

#include <memory>

namespace korimaru::testing {

inline std::unique_ptr<Session> codesSession() {
    auto s = targetSession();
    NoWindowUi ui;
    BuildCharLists(*s, ui);
    return s;
}

} // namespace korimaru::testing
