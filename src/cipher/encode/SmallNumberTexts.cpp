/*
 * Builds the decimal texts of 1 to 7 out of word lengths, so that the digits never stand in the
 * code as such. The constructor fills the array once; value and sum read it back through text,
 * which holds the one range check. After clear the object still answers, but each number then
 * reads as 0, so it must come after the last use.
 */
#include "cipher/encode/SmallNumberTexts.h"

#include "runtime/Number.h"

#include <initializer_list>
#include <stdexcept>

namespace korimaru {

namespace {

// Five words of one, two, three, four and five characters: only their lengths count.
constexpr TextView kWord1 = u"桁";
constexpr TextView kWord2 = u"数字";
constexpr TextView kWord3 = u"暗号化";
constexpr TextView kWord4 = u"置き換え";
constexpr TextView kWord5 = u"暗号化方式";

// The length of the words joined.
int32_t lengthOf(std::initializer_list<TextView> words) {
    Text joined;
    for (const TextView w : words) {
        joined += w;
    }
    return len(joined);
}

} // namespace

SmallNumberTexts::SmallNumberTexts() {
    // With word lengths 1 to 5 the entries are 5 - 4 = 1, 7 - 5 = 2, 3, 5 - 1 = 4, 5, 15 - 9 = 6
    // and 7. Changing the length of a word shifts several entries at once.
    const int32_t numbers[7] = {
        lengthOf({kWord4, kWord1}) - lengthOf({kWord1, kWord3}),
        lengthOf({kWord5, kWord2}) - lengthOf({kWord3, kWord2}),
        lengthOf({kWord1, kWord2}),
        lengthOf({kWord5}) - lengthOf({kWord1}),
        lengthOf({kWord2, kWord3}),
        lengthOf({kWord1, kWord2, kWord3, kWord4, kWord5}) - 9,
        lengthOf({kWord2, kWord5}),
    };
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        texts_[i] = numberText(numbers[i]);
    }
}

const Text& SmallNumberTexts::text(int i) const {
    if (i < 1 || i > 7) {
        throw std::out_of_range("small number");
    }
    return texts_[static_cast<std::size_t>(i - 1)];
}

int32_t SmallNumberTexts::value(int i) const {
    return static_cast<int32_t>(readNumber(text(i)));
}

// Only a negative sign subtracts: first 7, sign -1, second 3 gives 4.
int32_t SmallNumberTexts::sum(const SmallNumberSum& f) const {
    const int32_t second = value(f.second);
    return addInt32(value(f.first), f.sign < 0 ? -second : second);
}

void SmallNumberTexts::clear() {
    for (Text& t : texts_) {
        t.clear();
    }
}

} // namespace korimaru
