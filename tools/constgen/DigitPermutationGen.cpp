// DigitPermutation: the fixed permutation of the ten decimal digits that the
// decrypt command applies to the digits of an expiry header. Drawn so that no
// digit is its own image (a derangement): the permutation is never the
// identity, nor close to it.

#include "Generators.h"
#include "Rng.h"

#include <algorithm>

namespace constgen {

void generateDigitPermutation(Context& ctx) {
    Rng rng = Rng::stream("DigitPermutation");
    std::u16string images = u"0123456789";
    auto hasFixedPoint = [&] {
        for (size_t d = 0; d < images.size(); ++d) {
            if (images[d] == static_cast<char16_t>(u'0' + d)) {
                return true;
            }
        }
        return false;
    };
    do {
        rng.shuffle(images);
    } while (hasFixedPoint());
    std::u16string sorted = images;
    std::sort(sorted.begin(), sorted.end());
    require(sorted == u"0123456789", "DigitPermutation is a permutation of the ten digits");

    std::string h = headerStart(
        "DigitPermutationGen.cpp",
        "DigitPermutation: the fixed permutation of the ten decimal digits of the expiry\n"
        "header's digit group.",
        {"<string_view>"});
    h += comment(
        "Character d (0-based) is the image of the digit d. No digit is its own image. A header\n"
        "is readable only if it was written for this very table.");
    h += view("DigitPermutation", images) + "\n" + namespaceEnd();
    ctx.out.add("output/generated/DigitPermutation.h", h);
}

} // namespace constgen
