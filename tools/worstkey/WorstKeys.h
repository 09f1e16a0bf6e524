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
    u"\u304B\u30A5\u8F9F\u30C4\u8F8D\u935B\u9B74a\u30B1e\u305FkVy+\u95F2\u60AA\u692B\u3063\u986B"
    u"\u73D9\u30C9\u69CB\u9A02\u8037\u30A6\u30F3\u8290\u6570\u9D75\u6700\u5927\u9293\u3062\u308B"
    u"\u9677\u3067\u3059";
inline constexpr std::u16string_view kWorstDecryptKey = kWorstEncryptKey;
inline constexpr std::u16string_view kSevenCharacterKey = u"鍵コード12A";

} // namespace korimaru::worstkey
