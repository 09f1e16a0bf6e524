/*
 * Gives the generator's tests a ready WalkSolver, with helpers to solve a shape and then evaluate
 * or trace the resulting walk. Construction puts the target strings into the tables and builds the
 * solver from them; the helpers derive their sources from those same tables, so a walk is judged
 * on the strings it was solved for.
 */
#pragma once

// The walk solver over the committed target hidden strings and digit sets,
// shared by the generator's tests.

#include "Rng.h"
#include "WalkShape.h"
#include "WalkSolver.h"
#include "runtime/StartupTables.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace constgen {

using korimaru::StepForm;
using korimaru::WalkOp;
using korimaru::WalkOpCode;
using korimaru::WalkSource;

constexpr WalkSource DS = WalkSource::DigitsShort;
constexpr WalkSource DL = WalkSource::DigitsLong;

struct SolverFixture {
    std::unique_ptr<korimaru::StartupTables> tables = std::make_unique<korimaru::StartupTables>();
    korimaru::WalkFixedTexts fixed = korimaru::WalkFixedTexts::builtIn();
    std::unique_ptr<WalkSolver> solver;

    SolverFixture() {
        tables->DigitsShort = korimaru::Text(korimaru::DigitsShortTarget);
        tables->DigitsLong = korimaru::Text(korimaru::DigitsLongTarget);
        tables->DigitsLongAlt = korimaru::Text(korimaru::DigitsLongAltTarget);
        // Made here and not in a member initializer, because the sources must be taken after the
        // three digit strings are set.
        solver = std::make_unique<WalkSolver>(
            korimaru::WalkSources::of(*tables, fixed),
            korimaru::WalkSources::of(*tables, fixed, korimaru::LongDigits::Alt));
    }

    // Each call starts a new Rng from the stream name, so a result does not depend on earlier
    // calls. The name also labels the error if no walk is found.
    std::vector<WalkOp> solve(const Shape& shape, int64_t value, const std::string& stream,
                              SolveOptions options = {}, std::u16string text = {}) const {
        Rng rng = Rng::stream(stream);
        return solver->solve(shape, WalkTarget{value, std::move(text)}, rng, options, stream);
    }

    // Passing LongDigits::Alt evaluates the walk with the alternative long string, which shows
    // whether a walk solved with sameWithAlt keeps its value.
    double evaluate(const std::vector<WalkOp>& ops,
                    korimaru::LongDigits d = korimaru::LongDigits::Ordinary) const {
        return korimaru::evaluateWalk(ops, korimaru::WalkSources::of(*tables, fixed, d));
    }

    korimaru::WalkTrace trace(const std::vector<WalkOp>& ops) const {
        return korimaru::traceWalk(ops, korimaru::WalkSources::of(*tables, fixed));
    }
};

} // namespace constgen
