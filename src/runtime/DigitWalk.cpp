/*
 * Runs small register programs whose ops read digits from a set of source texts, combine earlier
 * results and leave their answer in the last op. runOps fills one double per op, in order, so an
 * operand may only name an earlier op. Text is not stored: appendTextOf rebuilds it from the ops
 * and their values when a Join, a Reverse or evaluateWalkText needs it. checkWalk judges a program
 * without running it, traceWalk runs it and records the reads, and WalkEvaluator memoises results
 * until sync sees that the table strings have changed.
 */
#include "runtime/DigitWalk.h"

#include "runtime/Number.h"
#include "runtime/generated/DigitSets.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace korimaru {

namespace {

// Indexed by the numeric value of WalkSource, so the order here has to follow the enumerators.
constexpr const char* kSourceNames[] = {
    "DigitsShort",     "DigitsLong",      "DigitsLongAlt",   "DigitSetA[0]",
    "DigitSetA[1]",    "DigitSetA[2]",    "DigitSetA[3]",    "DigitSetA[4]",
    "DigitSetA[5]",    "DigitSetA[6]",    "DigitSetA[7]",    "DigitSetA[8]",
    "DigitSetA[9]",    "DigitSetB[0]",    "DigitSetB[1]",    "DigitSetB[2]",
    "DigitSetB[3]",    "DigitSetB[4]",    "DigitSetB[5]",    "DigitSetB[6]",
    "DigitSetB[7]",    "DigitSetB[8]",    "DigitSetB[9]",    "DigitLadder[0]",
    "DigitLadder[1]",  "DigitLadder[2]",  "DigitLadder[3]",  "DigitLadder[4]",
    "DigitLadder[5]",  "DigitLadder[6]",  "DigitLadder[7]",  "DigitLadderA[0]",
    "DigitLadderA[1]", "DigitLadderA[2]", "DigitLadderA[3]", "DigitLadderA[4]",
    "DigitLadderA[5]", "DigitLadderA[6]", "DigitLadderA[7]", "DigitLadderB[0]",
    "DigitLadderB[1]", "DigitLadderB[2]", "DigitLadderB[3]", "DigitLadderB[4]",
    "DigitLadderB[5]", "DigitLadderB[6]", "DigitLadderB[7]", "Key",
};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(kSourceNames) == kWalkSourceCount);

// Throws logic_error, which is apart from the errors that raise reports for bad data: traceWalk
// catches only RuntimeError, so a malformed program passes straight through it.
[[noreturn]] void badProgram(const std::string& what) {
    throw std::logic_error("DigitWalk: malformed walk: " + what);
}

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Ops whose text is a slice of a source. Length also names a source but yields a count, so
// checkWalk tests it separately.
bool isReadOp(WalkOpCode c) {
    return c == WalkOpCode::Read || c == WalkOpCode::Run || c == WalkOpCode::RunRight ||
           c == WalkOpCode::Whole;
}

// Signed 32-bit conversion with the walk's rounding and overflow; whole
// values in range (every position a sound walk forms) skip the call.
int32_t toInt32Fast(double value) {
    // The range test has to come before the cast, because casting an out-of-range double to an
    // integer is undefined. NaN fails the test too and is left to toInt32, which raises Overflow.
    if (value >= -2147483648.0 && value <= 2147483647.0) {
        const auto i = static_cast<int32_t>(value);
        // A fraction fails this comparison and falls through to the rounding call: 2.5 becomes 2
        // there and 3.5 becomes 4.
        if (static_cast<double>(i) == value) {
            return i;
        }
    }
    return toInt32(value);
}

// Stops an infinity or NaN at the op that made it, so later ops only ever see finite registers.
// The op number serves the message alone.
double checkedArithmetic(double value, uint16_t op) {
    if (!std::isfinite(value)) {
        raise(ErrorKind::FloatingPoint, "walk arithmetic at op " + std::to_string(op));
    }
    return value;
}

// The numeric value of a piece: leniently (the number-reading rule) or
// strictly (TypeMismatch for the empty text or a text that is no number).
double pieceNumber(TextView piece, bool strict, uint16_t op) {
    if (piece.empty()) {
        if (strict) {
            raise(ErrorKind::TypeMismatch,
                  "strict walk read of an empty piece at op " + std::to_string(op));
        }
        return 0;
    }
    // The largest such value, 999999999999999, lies below 2^53, so no step of the loop rounds.
    // Plain digits mean the same in both modes, which is why strict is not consulted here; "007"
    // gives 7.
    if (piece.size() <= 15) { // digits only: exact in a double, no call needed
        double v = 0;
        bool digits = true;
        for (char16_t c : piece) {
            if (!isAsciiDigit(c)) {
                // A sign, blank, point or letter discards the partial v, and the full reader
                // starts again from the first character.
                digits = false;
                break;
            }
            v = v * 10 + (c - u'0');
        }
        if (digits) {
            return v;
        }
    }
    return strict ? toNumberStrict(piece) : readNumber(piece);
}

// A text built without allocating for the short texts walks join.
class TextBuf {
public:
    // The first piece that does not fit moves the whole text to heap_, and later pieces follow it
    // there even if they are short, which keeps the order. With 90 characters held, a piece of 10
    // would make 100, so the 90 are copied over before the 10 are appended. After that n_ and
    // inline_ are stale.
    void append(TextView t) {
        if (!spilled_ && n_ + t.size() <= kInline) {
            std::copy(t.begin(), t.end(), inline_ + n_);
            n_ += t.size();
            return;
        }
        if (!spilled_) {
            heap_.assign(inline_, n_);
            spilled_ = true;
        }
        heap_.append(t);
    }
    // The view points into this object, so it must be used before the next append and within the
    // buffer's lifetime.
    TextView view() const { return spilled_ ? TextView(heap_) : TextView(inline_, n_); }
    void reverse() {
        if (spilled_) {
            std::reverse(heap_.begin(), heap_.end());
        } else {
            std::reverse(inline_, inline_ + n_);
        }
    }

private:
    static constexpr std::size_t kInline = 96;
    // Left uninitialised; only the first n_ characters mean anything, and only until the text
    // spills.
    char16_t inline_[kInline];
    std::size_t n_ = 0;
    bool spilled_ = false;
    Text heap_;
};

// The decimal text of a value (numberText's rule), without allocating for the
// whole numbers walks produce.
void appendDecimal(TextBuf& buf, double value) {
    // The bound matches the whole-number branch of numberText, so both routes give the same text.
    // Infinities and NaN fail the test and reach numberText, which raises.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char16_t digits[20];
        int n = 0;
        auto magnitude = static_cast<int64_t>(std::fabs(value));
        // Digits come out lowest first and the sign last, so -42 is collected as "24-" and then
        // reversed. The test at the end of the loop lets zero still produce one digit, and
        // negative zero gets no sign.
        do {
            digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) {
            digits[n++] = u'-';
        }
        std::reverse(digits, digits + n);
        buf.append(TextView(digits, static_cast<std::size_t>(n)));
        return;
    }
    buf.append(numberText(value));
}

// Lets through only registers that are already filled. kNoReg is rejected as well, since runOps
// keeps every op index below it.
uint16_t operand(uint16_t r, uint16_t self) {
    if (r >= self) {
        badProgram("op " + std::to_string(self) + " names operand " + std::to_string(r));
    }
    return r;
}

// The position a Read or Run starts at: b, or a·v[x] + b in double precision
// converted to 32 bits.
int32_t positionOf(const WalkOp& op, const double* v, uint16_t self) {
    if (op.x == kNoReg) {
        return op.b;
    }
    // With a = 2, b = 1 and a register of 3 the position is 7. The sum is formed in double, so an
    // excessive position raises in the conversion instead of wrapping.
    const double p = static_cast<double>(op.a) * v[operand(op.x, self)] + static_cast<double>(op.b);
    return toInt32Fast(checkedArithmetic(p, self));
}

[[noreturn]] void raiseBadPosition(const WalkOp& op, int32_t position, uint16_t self) {
    raise(ErrorKind::InvalidArgument, "walk read at position " + std::to_string(position) + " of " +
                                          walkSourceName(op.src) + " (op " + std::to_string(self) +
                                          ")");
}

[[noreturn]] void raiseBadLength(const WalkOp& op, int32_t length, uint16_t self) {
    raise(ErrorKind::InvalidArgument, "walk run of length " + std::to_string(length) + " of " +
                                          walkSourceName(op.src) + " (op " + std::to_string(self) +
                                          ")");
}

// The piece a read op takes, for an op that has already been evaluated
// without error (so nothing here can raise).
TextView pieceOf(std::span<const WalkOp> ops, uint16_t r, const double* v,
                 const WalkSources& sources) {
    // Recomputes the position and length from the registers instead of storing pieces. This works
    // because a register is written once per run and the operands precede r. Positions count from
    // 1, and the cast to size_t relies on runOps having refused anything below 1.
    const WalkOp& op = ops[r];
    const TextView s = sources[op.src];
    switch (op.code) {
    case WalkOpCode::Read: {
        const int32_t pos = positionOf(op, v, r);
        return static_cast<std::size_t>(pos) > s.size() ? TextView() : s.substr(pos - 1, 1);
    }
    case WalkOpCode::Run: {
        const int32_t pos = positionOf(op, v, r);
        const int32_t len = toInt32Fast(v[op.y]);
        // substr cuts a run that goes beyond the end: position 4 and length 5 in a text of 6
        // characters give 3 characters.
        return static_cast<std::size_t>(pos) > s.size() ? TextView() : s.substr(pos - 1, len);
    }
    case WalkOpCode::RunRight: {
        // A length beyond the text takes all of it. Length 3 of "12345" gives "345", and length 0
        // gives the empty text.
        const auto len =
            std::min<std::size_t>(static_cast<std::size_t>(toInt32Fast(v[op.y])), s.size());
        return s.substr(s.size() - len);
    }
    default: // Whole
        return s;
    }
}

// The text of op r (see the header): the piece of a read, the text of what an
// Arg names, the text a Join or Reverse builds, the decimal text of any other
// value. Only ever called for ops already evaluated without error.
void appendTextOf(TextBuf& buf, std::span<const WalkOp> ops, uint16_t r, const double* v,
                  const WalkSources& sources) {
    // An Arg passes on the text of the op it names, not the decimal form of its value, so a piece
    // "007" keeps its zeros although the register holds 7. The chain ends because each Arg names
    // an earlier op.
    while (ops[r].code == WalkOpCode::Arg) {
        r = ops[r].x;
    }
    const WalkOp& op = ops[r];
    if (isReadOp(op.code)) {
        buf.append(pieceOf(ops, r, v, sources));
    } else if (op.code == WalkOpCode::Join) {
        // x is the first register of the range and y the number of registers. The range ends
        // before the Join itself, which bounds the recursion.
        for (uint16_t k = op.x; k < op.x + op.y; ++k) {
            appendTextOf(buf, ops, k, v, sources);
        }
    } else if (op.code == WalkOpCode::Reverse) {
        // The separate buffer keeps text that is already in buf out of the reversal. Joining "12"
        // with the reverse of "34" must give "1243"; reversing buf itself would give "4321".
        TextBuf inner;
        appendTextOf(inner, ops, op.x, v, sources);
        inner.reverse();
        buf.append(inner.view());
    } else {
        appendDecimal(buf, v[r]);
    }
}

// Evaluates every op into v; returns the last op's value. With kTrace, records
// each read and the op being evaluated into *trace.
template <bool kTrace>
double runOps(std::span<const WalkOp> ops, const WalkSources& sources, double* v,
              WalkTrace* trace) {
    if (ops.empty()) {
        badProgram("a walk without ops");
    }
    // Keeps every index within 16 bits and distinct from the kNoReg marker.
    if (ops.size() >= kNoReg) {
        badProgram("too many ops");
    }
    const auto count = static_cast<uint16_t>(ops.size());
    for (uint16_t i = 0; i < count; ++i) {
        const WalkOp& op = ops[i];
        if constexpr (kTrace) {
            // Set before the op runs, so that a raise from anywhere inside it leaves the right
            // index behind.
            trace->failedOp = i;
        }
        const bool strict = (op.flags & kWalkStrict) != 0;
        double value = 0;
        switch (op.code) {
        case WalkOpCode::Read: {
            const int32_t pos = positionOf(op, v, i);
            const TextView s = sources[op.src];
            // The two ends differ: a position past the end reads as the empty piece, while one
            // below 1 is an error.
            const bool pastEnd = pos >= 1 && static_cast<std::size_t>(pos) > s.size();
            if constexpr (kTrace) {
                // Recorded before the checks, so a read that raises still appears in the trace,
                // with the value 0 it is given here.
                trace->reads.push_back({i, op.src, pos, 1, 0, pastEnd});
            }
            if (pos < 1) {
                raiseBadPosition(op, pos, i);
            }
            if (pastEnd) {
                value = pieceNumber(TextView(), strict, i);
            } else {
                // A single digit reads the same strictly or leniently, so only other characters
                // need the number reader.
                const char16_t c = s[pos - 1];
                value = isAsciiDigit(c) ? static_cast<double>(c - u'0')
                                        : pieceNumber(s.substr(pos - 1, 1), strict, i);
            }
            if constexpr (kTrace) {
                trace->reads.back().value = value;
            }
            break;
        }
        case WalkOpCode::Run:
        case WalkOpCode::RunRight:
        case WalkOpCode::Whole: {
            const TextView s = sources[op.src];
            int32_t pos = 1;
            // These defaults describe Whole. The clamp keeps the cast to 32 bits defined for a
            // huge text.
            int32_t len = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
            if (op.code != WalkOpCode::Whole) {
                len = toInt32Fast(v[operand(op.y, i)]);
            }
            if (op.code == WalkOpCode::Run) {
                pos = positionOf(op, v, i);
            } else if (op.code == WalkOpCode::RunRight && len >= 0) {
                // Turns a length from the right into a start position: 5 characters and length 3
                // give 3, while length 0 gives 6, which counts as past the end and so as empty. A
                // negative length skips this and leaves pos at 1, so the length error below is the
                // one raised.
                pos = static_cast<int32_t>(s.size() - std::min<std::size_t>(len, s.size()) + 1);
            }
            const bool pastEnd = pos >= 1 && static_cast<std::size_t>(pos) > s.size();
            if constexpr (kTrace) {
                trace->reads.push_back({i, op.src, pos, len, 0, pastEnd});
            }
            // Position is tested before length, so a Run with both wrong reports the position.
            if (pos < 1) {
                raiseBadPosition(op, pos, i);
            }
            if (len < 0) {
                raiseBadLength(op, len, i);
            }
            // substr throws out_of_range when its start exceeds the size, so a past-end piece must
            // not reach it.
            const TextView piece = pastEnd ? TextView() : s.substr(pos - 1, len);
            value = pieceNumber(piece, strict, i);
            if constexpr (kTrace) {
                trace->reads.back().value = value;
            }
            break;
        }
        case WalkOpCode::Length:
            value = static_cast<double>(sources[op.src].size());
            break;
        case WalkOpCode::Const:
            value = op.b;
            break;
        case WalkOpCode::Lin:
            value = checkedArithmetic(op.a * v[operand(op.x, i)] + op.b, i);
            break;
        case WalkOpCode::Add:
            value = checkedArithmetic(v[operand(op.x, i)] + v[operand(op.y, i)] + op.b, i);
            break;
        case WalkOpCode::Sub:
            value = checkedArithmetic(v[operand(op.x, i)] - v[operand(op.y, i)] + op.b, i);
            break;
        case WalkOpCode::Mul:
            value = checkedArithmetic(v[operand(op.x, i)] * v[operand(op.y, i)] + op.b, i);
            break;
        case WalkOpCode::Abs:
            // With a = 1, b = -5 and a register of 3 this gives 2.
            value = std::fabs(checkedArithmetic(op.a * v[operand(op.x, i)] + op.b, i));
            break;
        case WalkOpCode::Arg:
            value = v[operand(op.x, i)];
            break;
        case WalkOpCode::Join: {
            // Testing x against i first keeps the subtraction positive. For op 5 with x = 2, y may
            // be 1 to 3, covering at most ops 2, 3 and 4.
            if (op.y == 0 || op.x >= i || op.y > i - op.x) {
                badProgram("join at op " + std::to_string(i) + " over a bad range");
            }
            TextBuf buf;
            for (uint16_t k = op.x; k < op.x + op.y; ++k) {
                appendTextOf(buf, ops, k, v, sources);
            }
            // The pieces are read as one number, not added: "1" and "05" give 105. The strict flag
            // applies to the joined text, not to its parts.
            value = pieceNumber(buf.view(), strict, i);
            break;
        }
        case WalkOpCode::Reverse: {
            TextBuf buf;
            appendTextOf(buf, ops, operand(op.x, i), v, sources);
            buf.reverse();
            // Read leniently whatever the flags say; checkWalk refuses the strict flag on this op.
            // The text "120" becomes "021" and so the value 21.
            value = pieceNumber(buf.view(), false, i);
            break;
        }
        case WalkOpCode::Round: {
            const double x = v[operand(op.x, i)];
            // Here a holds the width in bits, not a factor. Halves go to the even neighbour, and a
            // value outside the signed 16-bit or 32-bit range, or outside 0 to 255 for 8 bits,
            // raises Overflow.
            switch (op.a) {
            case 8:
                value = toByte(x);
                break;
            case 16:
                value = toInt16(x);
                break;
            case 32:
                value = toInt32(x);
                break;
            default:
                badProgram("round to " + std::to_string(op.a) + " bits");
            }
            break;
        }
        default:
            badProgram("unknown op code at op " + std::to_string(i));
        }
        v[i] = value;
    }
    return v[count - 1];
}

// Walks up to this size use a 2 KiB array on the stack in evaluateWalk; longer ones allocate.
constexpr std::size_t kStackRegs = 256;

} // namespace

// Tolerates a value outside the enumeration, so that building an error message cannot index beyond
// the name table.
const char* walkSourceName(WalkSource s) {
    const auto i = static_cast<std::size_t>(s);
    return i < kWalkSourceCount ? kSourceNames[i] : "unknown source";
}

WalkFixedTexts WalkFixedTexts::builtIn() {
    WalkFixedTexts t;
    std::copy(DigitSetA.begin(), DigitSetA.end(), t.SetA.begin());
    std::copy(DigitSetB.begin(), DigitSetB.end(), t.SetB.begin());
    std::copy(DigitLadder.begin(), DigitLadder.end(), t.Ladder.begin());
    std::copy(DigitLadderA.begin(), DigitLadderA.end(), t.LadderA.begin());
    std::copy(DigitLadderB.begin(), DigitLadderB.end(), t.LadderB.begin());
    return t;
}

// Choosing Alt redirects the DigitsLong source to the alternative text, so one walk can run over
// either. The DigitsLongAlt source gives the alternative text in both cases. Key is not set here.
WalkSources WalkSources::of(const StartupTables& tables, const WalkFixedTexts& fixed,
                            LongDigits longDigits) {
    WalkSources s;
    s.set(WalkSource::DigitsShort, tables.DigitsShort);
    s.set(WalkSource::DigitsLong,
          longDigits == LongDigits::Alt ? tables.DigitsLongAlt : tables.DigitsLong);
    s.set(WalkSource::DigitsLongAlt, tables.DigitsLongAlt);
    for (int i = 0; i < 10; ++i) {
        s.set(digitSetA(i), fixed.SetA[i]);
        s.set(digitSetB(i), fixed.SetB[i]);
    }
    for (int i = 0; i < 8; ++i) {
        s.set(digitLadder(i), fixed.Ladder[i]);
        s.set(digitLadderA(i), fixed.LadderA[i]);
        s.set(digitLadderB(i), fixed.LadderB[i]);
    }
    return s;
}

// Returns the first fault found, or an empty string for a sound walk. Faults that depend on the
// data, such as a position below 1 or a strict read of a non-number, only show when the walk runs.
std::string checkWalk(std::span<const WalkOp> ops) {
    if (ops.empty()) {
        return "a walk without ops";
    }
    if (ops.size() >= kNoReg) {
        return "too many ops";
    }
    for (std::size_t n = 0; n < ops.size(); ++n) {
        const WalkOp& op = ops[n];
        const auto i = static_cast<uint16_t>(n);
        const std::string at = "op " + std::to_string(i) + ": ";
        // The same rule as operand; a kNoReg where a register is required fails it too.
        auto before = [&](uint16_t r) { return r < i; };
        // Relies on Round having the highest value among the op codes.
        if (static_cast<int>(op.code) > static_cast<int>(WalkOpCode::Round)) {
            return at + "unknown op code";
        }
        const bool read = isReadOp(op.code);
        if ((read || op.code == WalkOpCode::Length) &&
            static_cast<int>(op.src) >= kWalkSourceCount) {
            return at + "unknown source";
        }
        if ((op.flags & ~kWalkStrict) != 0) {
            return at + "unknown flags";
        }
        // Only reads and Join pass the flag on to pieceNumber; elsewhere it would have no effect.
        if ((op.flags & kWalkStrict) != 0 && !read && op.code != WalkOpCode::Join) {
            return at + "strict on an op that reads nothing";
        }
        switch (op.code) {
        case WalkOpCode::Read:
        case WalkOpCode::Run: {
            if (op.code == WalkOpCode::Run && !before(op.y)) {
                return at + "run length operand";
            }
            if (op.x == kNoReg) {
                // positionOf takes b alone in this case, so any other a would be silently ignored.
                if (op.form != StepForm::Fixed || op.a != 0) {
                    return at + "a fixed position has form Fixed and a = 0";
                }
                break;
            }
            if (!before(op.x)) {
                return at + "position operand";
            }
            // The form is a label that evaluation does not consult, as positionOf uses just a and
            // b. The check keeps the two in step: XX needs a = 2 and b = 0, while XXB needs a = 2
            // and takes any b.
            bool ok = true;
            switch (op.form) {
            case StepForm::Fixed:
            case StepForm::Auto:
                ok = false;
                break;
            case StepForm::X:
                ok = op.a == 1 && op.b == 0;
                break;
            case StepForm::XB:
                ok = op.a == 1;
                break;
            case StepForm::AX:
                ok = op.b == 0;
                break;
            case StepForm::XX:
                ok = op.a == 2 && op.b == 0;
                break;
            case StepForm::XXB:
                ok = op.a == 2;
                break;
            case StepForm::AXB:
            case StepForm::AXBB:
            case StepForm::AAXB:
            case StepForm::Derived:
                ok = true;
                break;
            default:
                ok = false;
                break;
            }
            if (!ok) {
                return at + "form does not agree with a and b";
            }
            break;
        }
        case WalkOpCode::RunRight:
            if (!before(op.y)) {
                return at + "run length operand";
            }
            break;
        case WalkOpCode::Whole:
        case WalkOpCode::Length:
        case WalkOpCode::Const:
            break;
        case WalkOpCode::Lin:
        case WalkOpCode::Abs:
        case WalkOpCode::Arg:
        case WalkOpCode::Reverse:
            if (!before(op.x)) {
                return at + "operand";
            }
            break;
        case WalkOpCode::Round:
            if (!before(op.x)) {
                return at + "operand";
            }
            // These are the widths that runOps can carry out.
            if (op.a != 8 && op.a != 16 && op.a != 32) {
                return at + "round to 8, 16 or 32 bits";
            }
            break;
        case WalkOpCode::Add:
        case WalkOpCode::Sub:
        case WalkOpCode::Mul:
            if (!before(op.x) || !before(op.y)) {
                return at + "operand";
            }
            break;
        case WalkOpCode::Join:
            if (op.y == 0 || op.x >= i || op.y > i - op.x) {
                return at + "join range";
            }
            break;
        }
    }
    return {};
}

// An empty walk takes the stack branch and is refused by runOps. The array stays uninitialised
// because an op reads only registers written before it.
double evaluateWalk(std::span<const WalkOp> ops, const WalkSources& sources) {
    if (ops.size() <= kStackRegs) {
        double v[kStackRegs];
        return runOps<false>(ops, sources, v, nullptr);
    }
    std::vector<double> v(ops.size());
    return runOps<false>(ops, sources, v.data(), nullptr);
}

Text evaluateWalkText(std::span<const WalkOp> ops, const WalkSources& sources) {
    std::vector<double> v(ops.size());
    // Has to come first: it fills the registers that the text is rebuilt from and raises any
    // error. It also throws on an empty walk, before size() - 1 below could wrap.
    runOps<false>(ops, sources, v.data(), nullptr);
    TextBuf buf;
    appendTextOf(buf, ops, static_cast<uint16_t>(ops.size() - 1), v.data(), sources);
    return Text(buf.view());
}

// A data error ends up in the returned trace instead of reaching the caller.
WalkTrace traceWalk(std::span<const WalkOp> ops, const WalkSources& sources) {
    WalkTrace trace;
    trace.values.assign(ops.size(), 0.0);
    try {
        trace.value = runOps<true>(ops, sources, trace.values.data(), &trace);
    } catch (const RuntimeError& e) {
        trace.failed = true;
        trace.error = e.kind();
        trace.message = e.what();
        // Keeps only the results of finished ops: a failure at op 3 leaves values 0 to 2.
        trace.values.resize(trace.failedOp);
        return trace;
    }
    // The index still names the last op at this point. Since a failure in op 0 also leaves 0,
    // failed is what tells the two apart.
    trace.failedOp = 0;
    return trace;
}

// ---------------------------------------------------------------------------
// WalkEvaluator

void WalkEvaluator::sync(const StartupTables& tables) {
    // The quick path for repeated calls. The address alone would miss a rebuild of the same
    // tables, and the generation alone could match in another object.
    if (tables_.address == &tables && generation_ == tables.Generation) {
        return;
    }
    // Other tables (a copied session's own) or a rebuild: what the memo holds
    // stays valid exactly when the strings it was read from are the same.
    if (digitsShort_ != tables.DigitsShort || digitsLong_ != tables.DigitsLong ||
        digitsLongAlt_ != tables.DigitsLongAlt) {
        clear();
        digitsShort_ = tables.DigitsShort;
        digitsLong_ = tables.DigitsLong;
        digitsLongAlt_ = tables.DigitsLongAlt;
    }
    // Recorded even when the memo was kept, so the next call takes the quick path.
    tables_.address = &tables;
    generation_ = tables.Generation;
}

// Empties the slots but not the evaluation count. References handed out by text() end here.
void WalkEvaluator::clear() {
    for (auto& v : values_) {
        v.clear();
    }
    for (auto& t : texts_) {
        t.clear();
    }
}

// Walk ids index the vector directly, so they should be small and closely packed; the limit of
// 4194304 stops a stray id from causing a huge allocation.
template <class Slot> Slot& WalkEvaluator::slotFor(std::vector<Slot>& slots, const WalkDef& walk) {
    if (walk.ops.empty()) {
        badProgram("walk " + std::string(walk.name) + " has no ops");
    }
    if (walk.id >= (1u << 22)) {
        badProgram("walk id " + std::to_string(walk.id) + " is not dense");
    }
    if (walk.id >= slots.size()) {
        // Growing may move the slots, so a reference from text() holds only until a later call
        // grows or clears the vector.
        slots.resize(walk.id + 1);
    }
    Slot& slot = slots[walk.id];
    // The address of the ops identifies the walk, and null marks an empty slot. A copy of the same
    // ops at another address therefore counts as a different walk.
    if (slot.ops != nullptr && slot.ops != walk.ops.data()) {
        badProgram("two walks share the memo id " + std::to_string(walk.id));
    }
    return slot;
}

double WalkEvaluator::value(const StartupTables& tables, const WalkDef& walk,
                            LongDigits longDigits) {
    sync(tables);
    // Each LongDigits choice has its own slots, because the same walk can give different results
    // under each.
    ValueSlot& slot = slotFor(values_[static_cast<std::size_t>(longDigits)], walk);
    if (slot.ops != nullptr) {
        return slot.value;
    }
    const WalkSources sources = WalkSources::of(tables, fixed_, longDigits);
    // The buffer only grows and is shared by all walks; old contents do no harm, as runOps writes
    // each register before reading it.
    if (scratch_.size() < walk.ops.size()) {
        scratch_.resize(walk.ops.size());
    }
    const double value = runOps<false>(walk.ops, sources, scratch_.data(), nullptr);
    ++evaluations_;
    // Filled only after runOps has returned, so a walk that raises leaves its slot empty and is
    // tried again next time.
    slot.value = value;
    slot.ops = walk.ops.data();
    return value;
}

int32_t WalkEvaluator::int32(const StartupTables& tables, const WalkDef& walk,
                             LongDigits longDigits) {
    // The memo holds the unrounded double, so the rounding and its possible Overflow happen on
    // every call.
    return toInt32(value(tables, walk, longDigits));
}

const Text& WalkEvaluator::text(const StartupTables& tables, const WalkDef& walk,
                                LongDigits longDigits) {
    sync(tables);
    // Texts and values are memoised apart: a walk asked for both ways runs twice and adds two to
    // the count.
    TextSlot& slot = slotFor(texts_[static_cast<std::size_t>(longDigits)], walk);
    if (slot.ops != nullptr) {
        return slot.text;
    }
    const WalkSources sources = WalkSources::of(tables, fixed_, longDigits);
    slot.text = evaluateWalkText(walk.ops, sources);
    ++evaluations_;
    slot.ops = walk.ops.data();
    return slot.text;
}

} // namespace korimaru
