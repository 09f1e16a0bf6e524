#pragma once

// The key codes the benchmarks and the worst-case tests use: the slowest key
// code korimaru-worst-key found for each road, and a short everyday one. Find
// them again (and update the README's speed table) when a term is added to
// WorstKey.cpp; the worst-key test fails until then.

#include <string_view>

namespace korimaru::worstkey {

// 38 characters, found by korimaru-worst-key (seed 1); the same key code is
// the worst on both roads today. Written with escapes: most of its characters
// were chosen by the search, not by hand.
inline constexpr std::u16string_view kWorstEncryptKey =
    u"W\u30A5\u8F9Fst\u933F\u9B74ase\u307Ckey \u95E8\u60AA\u30A2\u9375\u980B\u73D9\u56F4: "
    u"\u8023\u30A6\u30F3\u827C\u6570\u9D69\u6700\u5927\u306B\u306A\u308B\u9375\u3067\u3059";
inline constexpr std::u16string_view kWorstDecryptKey = kWorstEncryptKey;
inline constexpr std::u16string_view kSevenCharacterKey = u"鍵コード12A";

} // namespace korimaru::worstkey
