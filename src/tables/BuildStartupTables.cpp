/*
 * Fills the session's start-up tables, checks them and reports how that ended.
 * runStartupTableBuild loads the data text first, because the check at the end of LoadTableLoader
 * covers it along with the digit strings and lists. Errors from the loading step become a Failed
 * outcome, while a stop is an outcome of its own.
 */
#include "tables/BuildStartupTables.h"

#include "runtime/RuntimeError.h"
#include "tables/BuildCharLists.h"
#include "tables/BuildDigitTables.h"
#include "tables/generated/CodeCharSet.h"
#include "tables/generated/DataText1.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace korimaru {

namespace {

// Only U+0030 to U+0039 count, so full-width digits fail. An empty text would pass, which is why
// checkDigits compares the length as well.
bool allDigits(const Text& t) {
    return std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

std::string checkDigits(const char* name, const Text& t, size_t length) {
    if (t.size() != length || !allDigits(t)) {
        return std::string(name) + " is not " + std::to_string(length) + " decimal digits";
    }
    return {};
}

Text sorted(Text t) {
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

void LoadDataWindow(Session& s) {
    s.Tables.DataText1 = Text(DataText1);
    s.DataFormLoaded = true;
}

bool LoadTableLoader(Session& s, UiPort& ui, const HiddenDigitSources& sources,
                     const UnveilData& data) {
    BuildCharLists(s, ui);
    BuildDigitTables(s, ui, sources, data);
    // Must come before the check: a stopped build may leave digit strings empty or unbuilt, and
    // the check would report that as unsound tables instead of a stop.
    if (s.stopRequested()) {
        s.ShuttingDown = true;
        return false;
    }
    if (const std::string fault = checkStartupTables(s.Tables); !fault.empty()) {
        throw std::logic_error("unsound start-up tables: " + fault);
    }
    s.TablesBuilt = true;
    return true;
}

void UnloadTableLoader(Session& s) {
    s.TableFormClosed = true;
}

std::string checkStartupTables(const StartupTables& t) {
    for (const std::string& fault : {checkDigits("DigitsShort", t.DigitsShort, 170),
                                     checkDigits("DigitsLong", t.DigitsLong, 1002),
                                     checkDigits("DigitsLongAlt", t.DigitsLongAlt, 1002)}) {
        if (!fault.empty()) {
            return fault;
        }
    }
    // Sorting puts equal characters side by side, so one pass over neighbours finds a duplicate.
    // The other lists need only match this sorted text: that proves their length and distinctness
    // too, whatever their order.
    const Text set = sorted(t.CharListA.Items);
    if (set.size() != static_cast<size_t>(CodeCharSetSize) ||
        std::adjacent_find(set.begin(), set.end()) != set.end()) {
        return "CharListA is not 7,240 distinct characters";
    }
    for (const CharList* list : {&t.CharListB, &t.CharListC, &t.CharListD}) {
        if (sorted(list->Items) != set) {
            return "the character lists do not hold the same characters";
        }
    }
    if (t.DataText1.size() != 160) {
        return "the data window's text is not 160 characters";
    }
    return {};
}

StartupTablesOutcome runStartupTableBuild(Session& s, UiPort& ui, const HiddenDigitSources& sources,
                                          const UnveilData& data) {
    // However step 2 ends (a stop, an error, or closing that unwinds through a
    // message pump), the loader window is gone afterwards.
    struct Unload {
        // Holds a reference, so the flag is set on the caller's session when the function is left,
        // after the outcome has been settled.
        Session& s;
        ~Unload() { UnloadTableLoader(s); }
    } unload{s};

    StartupTablesOutcome outcome;
    LoadDataWindow(s);
    try {
        outcome.result = LoadTableLoader(s, ui, sources, data) ? StartupTablesResult::Built
                                                               : StartupTablesResult::Stopped;
    } catch (const RuntimeError& e) {
        outcome.result = StartupTablesResult::Failed;
        outcome.detail = std::string(errorKindName(e.kind())) + ": " + e.what();
    } catch (const std::exception& e) {
        outcome.result = StartupTablesResult::Failed;
        outcome.detail = e.what();
    }
    // Set after the handlers so that both kinds of caught error get the same message; Stopped
    // leaves it empty.
    if (outcome.result == StartupTablesResult::Failed) {
        outcome.message = Text(StartupTablesFailedText);
    }
    return outcome;
}

bool buildStartupTables(Session& s, UiPort& ui) {
    return runStartupTableBuild(s, ui).result == StartupTablesResult::Built;
}

} // namespace korimaru
