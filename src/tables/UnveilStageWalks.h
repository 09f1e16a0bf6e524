#pragma once

// The constants of the three unveiling stages: their key walks and the
// numbers of their final forms. The program's own come from the generator
// (tables/generated/UnveilStageWalks.h); tests may build others.

#include "tables/KeyWalk.h"

#include <array>
#include <cstdint>

namespace korimaru {

// One quantity of stage 1: up to three walks (u, v, w) and its constants k
// and k′ (k2), combined by the quantity's final form.
struct KeyQuantity {
    KeyWalk u{};
    KeyWalk v{};
    KeyWalk w{};
    int32_t k = 0;
    int32_t k2 = 0;
};

// Stage 1: a keyed split and interleave. whole(x) is x made a signed 32-bit
// number; n is the text's length; ⌊ ⌋ rounds down.
struct UnveilStage1Walks {
    KeyQuantity d0;      // split test divisor: whole(|u − k|)
    KeyQuantity t0;      // split test value: u − v + k
    KeyQuantity split1;  // split when t0 ≠ n mod d0: whole(⌊n / |u − v + k|⌋ + 2·w + k′)
    KeyQuantity split2;  // split when t0 = n mod d0: whole(⌊n / |u + k|⌋)
    KeyQuantity last;    // last round: whole(|v − 2·w + k| + split − u + k′)
    KeyQuantity first;   // first round: whole(|v − u + k|)
    KeyQuantity d1;      // piece test divisor: whole(|(u + k)·(v + k′) − 2·w|)
    KeyQuantity t1;      // piece test value: u − v + k
    KeyQuantity pieceR1; // kind 1 (t1 ≠ n mod d1), R piece length: |u − 2·v + k|
    KeyQuantity pieceP1; // kind 1, P piece length: |u − k′·v + k|
    KeyQuantity pieceR2; // kind 2 (t1 = n mod d1), R piece length: |u − v + k|
    KeyQuantity pieceP2; // kind 2, P piece length: |k′·u − v + k|
};

// One quantity of stage 2: a walk and its constant.
struct KeyValue {
    KeyWalk walk{};
    int32_t k = 0;
};

// Stage 2: a keyed digit code. d is the walk's digit.
//   case values  1: d + k   2: d + k   3: d − k   4: |d − k|   5: k·d
//                6: d − k   7: k·d     8: d − k   9: d + k    10: d − k
//   outputs      1: d − k   2: |d − k| 3: |d − k| 4: d − k    5: d + k
//                6: d + k   7: 2·d     8: d + k   9: k·d      10: d + k
struct UnveilStage2Walks {
    KeyValue start;       // the first position re-coded: whole(|d − k|)
    KeyValue pieceLength; // |d − k|
    std::array<KeyValue, 10> caseValue;
    std::array<KeyValue, 10> output;
};

// Stage 3: keyed rounds of two cuts.
struct UnveilStage3Walks {
    // Last round number: ((a + shiftA)·(b + shiftB) + (c + shiftC))·factor + the
    // text's length, with a, b, c the digits of the three walks.
    KeyWalk lastA{};
    KeyWalk lastB{};
    KeyWalk lastC{};
    int32_t shiftA = 0;
    int32_t shiftB = 0;
    int32_t shiftC = 0;
    int32_t factor = 0;
    // First round number: |d − firstDigit|.
    KeyWalk firstD{};
    int32_t firstDigit = 0;
    // A cut: moved = the moved walk's digit + movedShift, dropped = the dropped
    // walk's digit + droppedShift; the text becomes its last `moved` characters
    // (reversed in the reversing cut) followed by its first n − dropped.
    struct Cut {
        KeyWalk moved{};
        int32_t movedShift = 0;
        KeyWalk dropped{};
        int32_t droppedShift = 0;
    };
    Cut rotate;
    Cut reverse;
};

} // namespace korimaru
