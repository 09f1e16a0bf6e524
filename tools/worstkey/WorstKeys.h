#pragma once

// The key codes the benchmarks and the worst-case tests use: the slowest key
// code korimaru-worst-key found for each road, and a short everyday one. Find
// them again (and update the README's speed table) when a term is added to
// WorstKey.cpp; the worst-key test fails until then.

#include <string_view>

namespace korimaru::worstkey {

// 38 characters; character 3 (嬣, U+5B23) sets KeyParameter 99. The same key
// code is the worst on both roads today.
inline constexpr std::u16string_view kWorstEncryptKey =
    u"Wo\u5B23st-case key 最悪の鍵コード: ラウンド数が最大になる鍵です";
inline constexpr std::u16string_view kWorstDecryptKey = kWorstEncryptKey;
inline constexpr std::u16string_view kSevenCharacterKey = u"鍵コード12A";

} // namespace korimaru::worstkey
