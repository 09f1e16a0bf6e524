#pragma once

// The constants of the three unveiling stages: their walks over the key the
// generator chose, and the numbers of their final forms, chosen so that each
// stage is a length-preserving bijection on digit texts of 170 and of 1,002
// characters (stage 1 and stage 3 permute the positions, stage 2 is a digit
// substitution without a fixed point).

#include "Rng.h"
#include "runtime/DigitWalk.h"
#include "tables/UnveilStageWalks.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace constgen {

class UnveilStageSet {
public:
    korimaru::UnveilStage1Walks stage1;
    korimaru::UnveilStage2Walks stage2;
    korimaru::UnveilStage3Walks stage3;
    // The digit each stage-2 case maps to (the substitution the stage makes).
    std::array<int, 10> substitution{};

    struct NamedWalk {
        std::string name;
        std::vector<korimaru::WalkOp> ops;
    };
    const std::deque<NamedWalk>& walks() const { return walks_; }

    // Keeps `ops` under `name` and returns a view of them.
    korimaru::KeyWalk keep(std::string name, std::vector<korimaru::WalkOp> ops);
    // The name a kept walk was given.
    const std::string& nameOf(korimaru::KeyWalk walk) const;

private:
    std::deque<NamedWalk> walks_; // a deque: views stay valid as walks are added
};

// Chooses every walk and constant over `key` (digits only, its first 18
// digits holding each of 1-9 twice, at least 190 long) for the text lengths
// `lengths`.
void generateStageWalks(UnveilStageSet& set, const std::u16string& key,
                        const std::array<int32_t, 2>& lengths, Rng& rng);

// The generated header tables/generated/UnveilStageWalks.h.
std::string stageWalksHeader(const UnveilStageSet& set);

} // namespace constgen
