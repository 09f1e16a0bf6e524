#include "tables/UnveilStage1.h"

#include "runtime/Number.h"

#include <cmath>

namespace korimaru {

namespace {

// The whole part of n / divisor; a divisor of 0 is a division by zero.
double wholeQuotient(int32_t n, double divisor) {
    if (divisor == 0) {
        raise(ErrorKind::DivisionByZero, "unveiling stage 1: split divisor 0");
    }
    return intFloor(divide(n, divisor));
}

// The quantities of the rounds. They read only the key, so each is computed
// the first time a round needs it and kept: the same values, the same first
// error, as computing it afresh in every round.
class RoundQuantities {
public:
    RoundQuantities(const UnveilStage1Walks& w, const Text& key, int32_t n)
        : w_(w), key_(key), n_(n) {}

    // Whether the rounds are of kind 2 (t1 = n mod d1).
    bool kind2() {
        if (!haveKind_) {
            const KeyQuantity& q = w_.d1;
            const double u = digit(q.u);
            const double v = digit(q.v);
            const double w = digit(q.w);
            const int32_t d1 = toInt32(std::fabs((u + q.k) * (v + q.k2) - 2 * w));
            const double tu = digit(w_.t1.u);
            const double tv = digit(w_.t1.v);
            const double t1 = tu - tv + w_.t1.k;
            kind2_ = t1 == modInt32(n_, d1);
            haveKind_ = true;
        }
        return kind2_;
    }

    // The piece lengths of the rounds' kind (kind2() first).
    int32_t pieceR() {
        if (!havePieceR_) {
            const KeyQuantity& q = kind2_ ? w_.pieceR2 : w_.pieceR1;
            const double u = digit(q.u);
            const double v = digit(q.v);
            pieceR_ = toInt32(kind2_ ? std::fabs(u - v + q.k) : std::fabs(u - 2 * v + q.k));
            havePieceR_ = true;
        }
        return pieceR_;
    }

    int32_t pieceP() {
        if (!havePieceP_) {
            const KeyQuantity& q = kind2_ ? w_.pieceP2 : w_.pieceP1;
            const double u = digit(q.u);
            const double v = digit(q.v);
            pieceP_ =
                toInt32(kind2_ ? std::fabs(q.k2 * u - v + q.k) : std::fabs(u - q.k2 * v + q.k));
            havePieceP_ = true;
        }
        return pieceP_;
    }

private:
    double digit(KeyWalk walk) const { return keyWalkDigit(walk, key_); }

    const UnveilStage1Walks& w_;
    const Text& key_;
    int32_t n_;
    bool haveKind_ = false;
    bool kind2_ = false;
    bool havePieceR_ = false;
    int32_t pieceR_ = 0;
    bool havePieceP_ = false;
    int32_t pieceP_ = 0;
};

} // namespace

Text UnveilStage1(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage1Walks& walks) {
    const Text S = text;
    const Text K = key;
    const auto digit = [&K](KeyWalk walk) { return keyWalkDigit(walk, K); };
    const int32_t n = len(S);

    // The split test and the split point.
    const int32_t d0 = toInt32(std::fabs(digit(walks.d0.u) - walks.d0.k));
    const double t0u = digit(walks.t0.u);
    const double t0v = digit(walks.t0.v);
    const double t0 = t0u - t0v + walks.t0.k;
    int32_t split = 0;
    if (t0 == modInt32(n, d0)) {
        const KeyQuantity& q = walks.split2;
        split = toInt32(wholeQuotient(n, std::fabs(digit(q.u) + q.k)));
    } else {
        const KeyQuantity& q = walks.split1;
        const double u = digit(q.u);
        const double v = digit(q.v);
        const double w = digit(q.w);
        split = toInt32(wholeQuotient(n, std::fabs(u - v + q.k)) + 2 * w + q.k2);
    }
    const Text R = reversed(left(S, split));
    const int32_t lengthP = subInt32(n, split);
    const Text P = right(S, lengthP);
    Text result;

    // The bounds of the rounds.
    const KeyQuantity& lq = walks.last;
    const double lu = digit(lq.u);
    const double lv = digit(lq.v);
    const double lw = digit(lq.w);
    const int32_t last = toInt32(std::fabs(lv - 2 * lw + lq.k) + split - lu + lq.k2);
    const double fu = digit(walks.first.u);
    const double fv = digit(walks.first.v);
    const int32_t first = toInt32(std::fabs(fv - fu + walks.first.k));

    RoundQuantities round(walks, K, n);
    for (int32_t i = first; i <= last; i = addInt32(i, 1)) {
        ui.pumpMessages();
        if (!round.kind2()) {
            result += mid(R, i, round.pieceR());
            if (i <= lengthP) {
                result += mid(P, i, round.pieceP());
            }
        } else {
            result += mid(R, i, round.pieceR());
            result += mid(P, i, round.pieceP());
        }
        if (s.QuitRequested) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru
