// The walk constants of the derived-key insertion: DerivedKey goes in after
// the first p characters, p = the first k characters read as a number, plus w.
// The text there is the digit text of the ten-case substitution, which holds
// at least the six integrity digits of the key slice; k = 0 and w of 0-5 keep
// p within 0..5 whatever the text, so the insertion never cuts past the end.

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::WalkSource;

} // namespace

WalkGroup derivedKeyWalks() {
    WalkGroup g;
    g.name = "DerivedKey";
    g.layer = "cipher";
    g.generatorFile = "walks/DerivedKeyWalks.cpp";
    g.about = "The walk constants of the derived-key insertion.\n"
              "src/cipher/encode/DerivedKeyInsertion.cpp reads them.";
    g.values = {
        fixedValue("DerivedKeyPrefix", 0, "no prefix is read: p = w for every text"),
        drawn("DerivedKeyOffset", 0, 5, "p = w <= 5: inside the six integrity digits' length"),
    };
    g.walks.push_back(
        walkFor("DerivedKeyPrefix", walkOf("DerivedKeyPrefix", 23, DS, DL, DigitSet::B)));
    g.walks.push_back(
        walkFor("DerivedKeyOffset", walkOf("DerivedKeyOffset", 27, DL, DL, DigitSet::B)));
    return g;
}

} // namespace constgen
