// The start-up table build as the road runs it: the real build from the
// stored texts gives exactly the target digit strings and the generated
// lists, with the handshake flags in their order; a stop ends it as the loader
// ends; an error ends start-up with a Japanese message, never a crash; a
// rebuild gives the same strings.

#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "tables/BuildCharLists.h"
#include "tables/BuildDigitTables.h"
#include "tables/BuildStartupTables.h"
#include "tables/UnveilDigits.h"
#include "tables/generated/CodeCharSet.h"
#include "tables/generated/DataText1.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::FakeUi;

constexpr uint64_t kFillPumps = 7240;

// The pumps of DigitsShort's whole pipeline (cleaning and unveiling).
uint64_t shortPipelinePumps() {
    FakeUi ui;
    Session s;
    const Text window =
        digitSourceWindow(ui, builtInDigitSources().Short, builtInUnveilData().DigitFiller,
                          kDigitsShortWindowStart, kDigitsShortLength);
    UnveilDigits(s, ui, window);
    return ui.pumpCount();
}

TEST(StartupTables, TheBuildUnveilsTheTargetsAndLoadsTheLists) {
    auto s = std::make_unique<Session>();
    FakeUi ui;
    // The flags as the build's first and last message pumps see them.
    std::vector<std::array<bool, 3>> seen;
    const auto look = [&] {
        seen.push_back({s->DataFormLoaded, s->TablesBuilt, s->TableFormClosed});
    };
    ui.atPump(1, look);

    const StartupTablesOutcome outcome = runStartupTableBuild(*s, ui);
    ASSERT_EQ(outcome.result, StartupTablesResult::Built) << outcome.detail;
    EXPECT_TRUE(outcome.message.empty());

    EXPECT_EQ(s->Tables.DigitsShort, Text(DigitsShortTarget));
    EXPECT_EQ(s->Tables.DigitsLong, Text(DigitsLongTarget));
    EXPECT_EQ(s->Tables.DigitsLongAlt, Text(DigitsLongAltTarget));
    EXPECT_EQ(s->Tables.DataText1, Text(DataText1));
    const std::pair<const CharList*, Text> lists[] = {
        {&s->Tables.CharListA, joined(CharListAPieces)},
        {&s->Tables.CharListB, joined(CharListBPieces)},
        {&s->Tables.CharListC, joined(CharListCPieces)},
        {&s->Tables.CharListD, joined(CharListDPieces)},
    };
    for (const auto& [list, expected] : lists) {
        ASSERT_EQ(list->Items, expected);
        ASSERT_EQ(list->Items.size(), 7240u);
        for (size_t j = 0; j < list->Items.size(); ++j) {
            ASSERT_EQ(list->indexOf(list->Items[j]), static_cast<int32_t>(j));
        }
    }
    EXPECT_EQ(s->Tables.Generation, 3u); // one bump per digit string
    EXPECT_EQ(checkStartupTables(s->Tables), "");

    // Handshake: the data window had loaded before the loader's first pump;
    // TablesBuilt and TableFormClosed came after the build, in this order.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(s->DataFormLoaded && s->TablesBuilt && s->TableFormClosed);
    EXPECT_FALSE(s->ShuttingDown || s->QuitRequested || s->AbortOrError);
    EXPECT_GT(ui.pumpCount(), kFillPumps + 3 * (99 + 81 + 9 + 99));
}

TEST(StartupTables, TheRoadsHookBuildsTheTables) {
    auto s = std::make_unique<Session>();
    FakeUi ui;
    EXPECT_TRUE(buildStartupTables(*s, ui));
    EXPECT_TRUE(s->TablesBuilt);
    EXPECT_EQ(s->Tables.DigitsLong, Text(DigitsLongTarget));
}

// What a core's error handling does: the strings built again are the same,
// and the walk memo is told (a new generation per string).
TEST(StartupTables, ARebuildGivesIdenticalStrings) {
    auto s = std::make_unique<Session>();
    FakeUi ui;
    ASSERT_TRUE(buildStartupTables(*s, ui));
    const StartupTables before = s->Tables;
    s->Tables.DigitsLong.clear(); // what makes a core ask for the rebuild
    BuildDigitTables(*s, ui);
    EXPECT_EQ(s->Tables.DigitsShort, before.DigitsShort);
    EXPECT_EQ(s->Tables.DigitsLong, before.DigitsLong);
    EXPECT_EQ(s->Tables.DigitsLongAlt, before.DigitsLongAlt);
    EXPECT_EQ(s->Tables.Generation, before.Generation + 3);
}

// The stop cases: the character-list fill always runs to its end; the digit
// strings stop after the one being built; the loader then ends the program
// (ShuttingDown) instead of raising TablesBuilt.
TEST(StartupTables, AStopEndsTheBuildAsTheLoaderEndsIt) {
    const uint64_t shortPumps = shortPipelinePumps();
    const Text kept = u"kept";
    const struct {
        const char* name;
        uint64_t pump; // 0: QuitRequested set before the build
        bool quit;     // QuitRequested (closing confirmed), else AbortOrError (stop button)
        Text digitsShort, digitsLong, digitsLongAlt;
        uint64_t pumps; // that the build makes
    } cases[] = {
        {"closing confirmed before the loader loads", 0, true, u"", kept, kept,
         kFillPumps + 99 + 81 + 9 + 99 + 1},
        {"closing confirmed during the list fill", 3000, true, u"", kept, kept,
         kFillPumps + 99 + 81 + 9 + 99 + 1},
        {"closing confirmed while DigitsLong's source is cleaned", kFillPumps + shortPumps + 50,
         true, Text(DigitsShortTarget), u"", kept, kFillPumps + shortPumps + 99 + 81 + 9 + 99 + 1},
        {"the stop button: the unveiling does not stop, the loader does", kFillPumps + 10, false,
         Text(DigitsShortTarget), Text(DigitsLongTarget), Text(DigitsLongAltTarget), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<Session>();
        s->Tables.DigitsLong = kept;
        s->Tables.DigitsLongAlt = kept;
        FakeUi ui;
        const auto stop = [&s, quit = c.quit] {
            (quit ? s->QuitRequested : s->AbortOrError) = true;
        };
        if (c.pump == 0) {
            stop();
        } else {
            ui.atPump(c.pump, stop);
        }
        const StartupTablesOutcome outcome = runStartupTableBuild(*s, ui);
        EXPECT_EQ(outcome.result, StartupTablesResult::Stopped);
        EXPECT_TRUE(outcome.message.empty());
        EXPECT_EQ(s->Tables.DigitsShort, c.digitsShort);
        EXPECT_EQ(s->Tables.DigitsLong, c.digitsLong);
        EXPECT_EQ(s->Tables.DigitsLongAlt, c.digitsLongAlt);
        EXPECT_EQ(s->Tables.CharListD.Items, joined(CharListDPieces)); // the fill ran through
        if (c.pumps != 0) {
            EXPECT_EQ(ui.pumpCount(), c.pumps);
        }
        EXPECT_TRUE(s->ShuttingDown);
        EXPECT_FALSE(s->TablesBuilt);
        EXPECT_TRUE(s->DataFormLoaded && s->TableFormClosed);
    }
}

// An error while building ends start-up with a Japanese message and no stop
// flag (so the road shows the message); the loader is unloaded all the same.
TEST(StartupTables, AnErrorEndsStartUpWithAMessageNeverACrash) {
    const UnveilData& builtIn = builtInUnveilData();
    const Text unevaluable = reversed(Text(u"1+"));
    constexpr WalkOp badWalk[] = {keywalk::at(3), keywalk::step(0, 1, -20)};
    const std::array<TextView, 7> shortLong = {builtInDigitSources().Long[0]};
    const struct {
        const char* name;
        std::function<void(UnveilData&, HiddenDigitSources&)> corrupt;
        const char* detail; // a word of what went wrong
    } cases[] = {
        {"an expression the engine cannot evaluate",
         [&](UnveilData& d, HiddenDigitSources&) { d.KeyTexts.KeyExpressions[3] = unevaluable; },
         "InvalidArgument"},
        {"a stage walk reading below position 1",
         [&](UnveilData& d, HiddenDigitSources&) { d.Stage2.pieceLength.walk = badWalk; },
         "InvalidArgument"},
        {"a source too short for its window",
         [&](UnveilData&, HiddenDigitSources& src) { src.Long = shortLong; }, "DigitsLong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnveilData data = builtIn;
        HiddenDigitSources sources = builtInDigitSources();
        c.corrupt(data, sources);
        auto s = std::make_unique<Session>();
        FakeUi ui;
        const StartupTablesOutcome outcome = runStartupTableBuild(*s, ui, sources, data);
        EXPECT_EQ(outcome.result, StartupTablesResult::Failed);
        EXPECT_EQ(outcome.message, Text(StartupTablesFailedText));
        EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
        EXPECT_FALSE(s->TablesBuilt);
        EXPECT_TRUE(s->DataFormLoaded && s->TableFormClosed);
        EXPECT_FALSE(s->ShuttingDown || s->QuitRequested || s->AbortOrError);
        EXPECT_TRUE(ui.messages().empty()); // the road shows the message, not the build
    }
}

TEST(StartupTables, TheHookSaysFalseForAStopAndForAnError) {
    {
        auto s = std::make_unique<Session>();
        s->QuitRequested = true;
        FakeUi ui;
        EXPECT_FALSE(buildStartupTables(*s, ui));
        EXPECT_TRUE(s->ShuttingDown);
    }
    {
        // The error branch: a pump whose handler throws (as a failing window might).
        auto s = std::make_unique<Session>();
        FakeUi ui;
        ui.atPump(5, [] { raise(ErrorKind::Overflow, "a handler failed"); });
        EXPECT_FALSE(buildStartupTables(*s, ui));
        EXPECT_FALSE(s->stopRequested());
        EXPECT_TRUE(s->TableFormClosed);
    }
}

// A stored source becomes its window: the first piece reversed and the others
// joined after it as they are, every filler character removed (one round, and
// one message pump, per filler character), then the window cut, shorter or
// empty when the cleaned source ends early.
TEST(StartupTables, ASourceIsAssembledCleanedAndCut) {
    using Pieces = std::vector<TextView>;
    const struct {
        const char* name;
        Pieces pieces;
        int32_t start;
        int32_t length;
        Text window;
    } cases[] = {
        {"only the first piece is reversed", {u"cba", u"def", u"ghi"}, 1, 9, u"abcdefghi"},
        {"filler anywhere is removed", {u"cxbya", u"dxef", u"gyhix"}, 2, 5, u"bcdef"},
        {"one piece, reversed", {u"3x21"}, 1, 3, u"123"},
        {"a source ending inside the window gives a shorter one",
         {u"cba", u"def", u"ghi"},
         7,
         5,
         u"ghi"},
        {"a source ending before the start gives the empty window", {u"cba", u"dxy"}, 5, 5, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUi ui;
        EXPECT_EQ(digitSourceWindow(ui, c.pieces, u"xy", c.start, c.length), c.window);
        EXPECT_EQ(ui.pumpCount(), 99u);
    }
}

// An error leaves the string being built as it was; the ones built before keep
// their new values.
TEST(StartupTables, AnErrorLeavesTheStringBeingBuiltUnchanged) {
    auto s = std::make_unique<Session>();
    s->Tables.DigitsShort = u"old short";
    s->Tables.DigitsLong = u"old long";
    FakeUi ui;
    const uint64_t shortPumps = shortPipelinePumps();
    ui.atPump(shortPumps + 20, [] { raise(ErrorKind::Overflow, "while DigitsLong is built"); });
    EXPECT_THROW(BuildDigitTables(*s, ui), RuntimeError);
    EXPECT_EQ(s->Tables.DigitsShort, Text(DigitsShortTarget));
    EXPECT_EQ(s->Tables.DigitsLong, u"old long");
}

} // namespace
} // namespace korimaru
