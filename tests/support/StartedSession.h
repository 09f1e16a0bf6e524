#pragma once

// A session as a run of the program holds it once start-up has ended: the
// start-up tables as the road builds them (the hidden digit strings, the data
// window's text and the code alphabets' lists), the start time confirmed,
// strength 1 chosen. Header only, so that the Qt tests can use it too.

#include "runtime/NoWindowUi.h"
#include "runtime/Session.h"
#include "tables/BuildCharLists.h"
#include "tables/generated/DataText1.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <memory>

namespace korimaru::testing {

// A fresh session whose start-up tables hold the target hidden digit strings
// (generation 1) and nothing else: what the walks read.
inline std::unique_ptr<Session> targetSession() {
    auto s = std::make_unique<Session>();
    s->Tables.DigitsShort = Text(DigitsShortTarget);
    s->Tables.DigitsLong = Text(DigitsLongTarget);
    s->Tables.DigitsLongAlt = Text(DigitsLongAltTarget);
    s->Tables.Generation = 1;
    return s;
}

// A fresh run started at `startTime`.
inline std::unique_ptr<Session> startedSession(LocalDateTime startTime) {
    auto s = targetSession();
    s->Tables.DataText1 = Text(DataText1);
    // The code alphabets' lists, which the cores read from strength 2 up.
    NoWindowUi ui;
    BuildCharLists(*s, ui);
    s->StartTime = startTime;
    s->StrengthLevel = 1;
    s->StartupDone = true;
    return s;
}

} // namespace korimaru::testing
