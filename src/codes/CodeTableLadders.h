#pragma once

// The two code-table coders' ladders: the walks of their nineteen bounds, in
// the order they are compared with CodeTableNo. Bound k (k = 0-18) stands for
// the procedure of tables 10k-10k+9: the encoder calls it at the first k with
// CodeTableNo <= bound k, the decoder at the first k with bound k >=
// CodeTableNo; past every bound both call the procedure of tables 190-199.

#include "codes/generated/CodeTableWalks.h"

#include <array>

namespace korimaru {

inline constexpr std::array<const WalkDef*, 19> kEncodeTableLadder = {
    &kWalkEncodeTableBound0,  &kWalkEncodeTableBound1,  &kWalkEncodeTableBound2,
    &kWalkEncodeTableBound3,  &kWalkEncodeTableBound4,  &kWalkEncodeTableBound5,
    &kWalkEncodeTableBound6,  &kWalkEncodeTableBound7,  &kWalkEncodeTableBound8,
    &kWalkEncodeTableBound9,  &kWalkEncodeTableBound10, &kWalkEncodeTableBound11,
    &kWalkEncodeTableBound12, &kWalkEncodeTableBound13, &kWalkEncodeTableBound14,
    &kWalkEncodeTableBound15, &kWalkEncodeTableBound16, &kWalkEncodeTableBound17,
    &kWalkEncodeTableBound18,
};

inline constexpr std::array<const WalkDef*, 19> kDecodeTableLadder = {
    &kWalkDecodeTableBound0,  &kWalkDecodeTableBound1,  &kWalkDecodeTableBound2,
    &kWalkDecodeTableBound3,  &kWalkDecodeTableBound4,  &kWalkDecodeTableBound5,
    &kWalkDecodeTableBound6,  &kWalkDecodeTableBound7,  &kWalkDecodeTableBound8,
    &kWalkDecodeTableBound9,  &kWalkDecodeTableBound10, &kWalkDecodeTableBound11,
    &kWalkDecodeTableBound12, &kWalkDecodeTableBound13, &kWalkDecodeTableBound14,
    &kWalkDecodeTableBound15, &kWalkDecodeTableBound16, &kWalkDecodeTableBound17,
    &kWalkDecodeTableBound18,
};

} // namespace korimaru
