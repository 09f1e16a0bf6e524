/*
 * Turns a shape of digit walk into a concrete program of reads and arithmetic that gives a planned
 * value. solve() checks the shape, then makes fresh attempts; in each, build() recurses through
 * the shape's nodes and hands a target value down to those parts that can be solved for it, while
 * other parts are drawn at random. Nodes share one growing list of ops in which an op's index is
 * its register, so a failed branch has to cut the list back before the next try. A built walk is
 * returned after verify() has run it again as a whole. Since all choices come from the caller's
 * Rng, the order of the draws is part of the result.
 */
#include "WalkSolver.h"

#include "GrowingWalk.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>

namespace constgen {

using korimaru::kNoReg;
using korimaru::StepForm;
using korimaru::TextView;
using korimaru::WalkOp;
using korimaru::WalkOpCode;
using korimaru::WalkSource;
using korimaru::WalkSources;

// Lists each (a, b) a step's op may hold for its form, whatever the form looks like when written
// out: the op has just one multiplier and one offset, so longer forms are folded into them. With
// the default ranges AXB gives 9 · 19 = 171 pairs. An empty span gives no pairs, and chain() draws
// an index from this list, so a form's spans must not be empty.
std::vector<std::pair<int32_t, int32_t>> stepCoefficients(const StepSpec& st) {
    std::vector<std::pair<int32_t, int32_t>> out;
    auto each = [](Span s, auto f) {
        for (int32_t v = s.lo; v <= s.hi; ++v) {
            f(v);
        }
    };
    switch (st.form) {
    case StepForm::X:
        out.push_back({1, 0});
        break;
    case StepForm::XB:
        each(st.b, [&](int32_t b) { out.push_back({1, b}); });
        break;
    case StepForm::AX:
        each(st.a, [&](int32_t a) { out.push_back({a, 0}); });
        break;
    case StepForm::AXB:
        each(st.a, [&](int32_t a) { each(st.b, [&](int32_t b) { out.push_back({a, b}); }); });
        break;
    // x + x reads the same position as 2·x, so the op holds the multiplier 2.
    case StepForm::XX:
        out.push_back({2, 0});
        break;
    case StepForm::XXB:
        each(st.b, [&](int32_t b) { out.push_back({2, b}); });
        break;
    case StepForm::AXBB:
        // a·x + b + b': the op holds b + b'.
        each(st.a, [&](int32_t a) {
            // Two offsets from lo..hi can add up to any whole number from 2·lo to 2·hi, so -9..9
            // gives -18..18. Each sum is listed once, however many offset pairs make it, so that a
            // draw does not favour the sums near the middle.
            for (int32_t b = 2 * st.b.lo; b <= 2 * st.b.hi; ++b) {
                out.push_back({a, b});
            }
        });
        break;
    case StepForm::AAXB: {
        // a·a'·x + b: the op holds the product a·a'.
        std::set<int32_t> products;
        // The set drops repeated products: 2·6 and 3·4 both give 12, which is then listed once. It
        // also leaves the products in ascending order, so the list is the same on each run and a
        // draw by index can be repeated.
        each(st.a, [&](int32_t a) { each(st.a, [&](int32_t a2) { products.insert(a * a2); }); });
        for (int32_t p : products) {
            each(st.b, [&](int32_t b) { out.push_back({p, b}); });
        }
        break;
    }
    case StepForm::Derived:
        // The position is the value itself (a product, a sum, ...).
        out.push_back({1, 0});
        break;
    default:
        // Forms without a coefficient to choose, such as Fixed, end here; a step that names one is
        // a mistake in the shape's declaration.
        throw std::logic_error("stepCoefficients: not a step form");
    }
    return out;
}

// Pads with zeros to at least `width` digits; the minus sign is added after the padding and does
// not count towards it, so (-5, 2) gives "-05". A longer number is not cut: (123, 2) gives "123",
// and join() and run() compare the resulting size with the width to refuse a value that does not
// fit.
std::u16string digitText(int64_t value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    while (static_cast<int>(s.size()) < width) {
        s.insert(s.begin(), '0');
    }
    if (value < 0) {
        s.insert(s.begin(), '-');
    }
    return std::u16string(s.begin(), s.end());
}

namespace {

using Reg = uint16_t;

// The result of a built node: the index of the op that gives it and the value it gave. It holds
// good only while that op stays in place; after a truncate below `reg` the same index may belong
// to another op.
struct Built {
    Reg reg;
    double value;
};

// Every coefficient pair of each step form and ranges a walk uses, worked
// out once for all its attempts (a chain draws one for each of its steps).
class CoefficientCache {
public:
    // Returns a reference into the map, which stays valid when later entries are added because
    // std::map does not move its nodes. Callers that shuffle the pairs take a copy first, or the
    // order of one draw would leak into the next.
    const std::vector<std::pair<int32_t, int32_t>>& of(const StepSpec& st) {
        // The key holds all that stepCoefficients() looks at. The step's source is left out on
        // purpose, so steps over different strings share one list.
        const Key key{static_cast<int32_t>(st.form), st.a.lo, st.a.hi, st.b.lo, st.b.hi};
        auto it = pairs_.find(key);
        if (it == pairs_.end()) {
            it = pairs_.emplace(key, stepCoefficients(st)).first;
        }
        return it->second;
    }

private:
    using Key = std::array<int32_t, 5>;
    std::map<Key, std::vector<std::pair<int32_t, int32_t>>> pairs_;
};

// One attempt at building a walk: the ops so far, with rollback.
class Attempt {
public:
    // `ops` is declared before the other members and so is initialised first; that is why it is
    // given the constructor's parameters and not the members, which are not bound yet. The rest
    // are references, so the caller's objects must outlive the attempt.
    Attempt(const WalkSources& sources, const WalkSources& alt, const SolveOptions& options,
            Tracing tracing, CoefficientCache& coefficients, Rng& rng)
        : ops(sources, alt, options.sameWithAlt, options.allowPastEnd, tracing), sources_(sources),
          alt_(alt), options_(options), coefficients_(coefficients), rng_(rng) {}

    // Public so that solve() can verify the finished list and then take it out.
    GrowingWalk ops;

    // Builds `s`, landing on *target when given (else drawn freely).
    std::optional<Built> build(const Shape& s, const int64_t* target) {
        // The length to return to on failure. A caller may rely on it: when build() gives nothing,
        // the list is as long as before the call, and registers built earlier still stand.
        const size_t mark = ops.size();
        std::optional<Built> r;
        if (!s.anyOf.empty()) {
            // A read of "some string of a set": each string in an order drawn
            // from the seed, until one lands.
            std::vector<WalkSource> sources = s.anyOf;
            rng_.shuffle(sources);
            for (WalkSource src : sources) {
                // The copy has its choice list cleared, so the recursive call goes on to the
                // switch below instead of coming back here without end.
                Shape one = s;
                one.anyOf.clear();
                one.src = src;
                if ((r = build(one, target))) {
                    return r;
                }
                ops.truncate(mark);
            }
            return std::nullopt;
        }
        switch (s.kind) {
        case ShapeKind::Chain:
            r = chain(s, target);
            break;
        case ShapeKind::ReadAt:
            r = readAt(s, target);
            break;
        case ShapeKind::Run:
            r = run(s, target);
            break;
        case ShapeKind::Join:
            r = join(s, target);
            break;
        case ShapeKind::Combine:
            r = combine(s, target);
            break;
        case ShapeKind::Const:
            // A constant cannot be tuned, so it either is the target or the node fails. The same
            // goes for a length below.
            if (target == nullptr || *target == s.constant) {
                r = emitChecked({WalkOpCode::Const, WalkSource::DigitsShort, StepForm::Fixed, 0,
                                 kNoReg, kNoReg, 0, s.constant});
            }
            break;
        case ShapeKind::Length: {
            const auto n = static_cast<int64_t>(sources_[s.src].size());
            if (target == nullptr || *target == n) {
                r = emitChecked(
                    {WalkOpCode::Length, s.src, StepForm::Fixed, 0, kNoReg, kNoReg, 0, 0});
            }
            break;
        }
        case ShapeKind::Product:
            r = productOf(s, target);
            break;
        case ShapeKind::Abs:
            r = absoluteOf(s, target);
            break;
        case ShapeKind::JoinedBack:
            r = joinedBack(s, target);
            break;
        }
        // This undoes whatever a node's method left behind, so those methods may return early in
        // the middle of their work without cutting the list back themselves.
        if (!r) {
            ops.truncate(mark);
        }
        return r;
    }

private:
    // The limit of each retry loop, counted anew at each level of the shape. Nested nodes multiply
    // it: a sum whose free term is itself a sum can cost up to 64 · 64 inner tries, so raising it
    // makes deep shapes much slower.
    static constexpr int kTries = 64;

    const WalkSources& sources_;
    const WalkSources& alt_;
    const SolveOptions& options_;
    CoefficientCache& coefficients_;
    Rng& rng_;

    const std::vector<std::pair<int32_t, int32_t>>& coefficientsOf(const StepSpec& st) {
        return coefficients_.of(st);
    }

    TextView text(WalkSource src) const { return sources_[src]; }
    int32_t length(WalkSource src) const { return static_cast<int32_t>(text(src).size()); }

    // Position p of src holds `digits` here (and, when the walk must not
    // change with DigitsLongAlt, there too).
    bool holds(WalkSource src, int32_t p, std::u16string_view digits) const {
        const TextView t = text(src);
        // Positions count from 1. The test for p < 1 must come first, as the cast to an unsigned
        // type would turn a negative p into a huge number. In a string of 10 characters two digits
        // fit at 9 (9 + 2 - 1 = 10) but not at 10.
        if (p < 1 || static_cast<size_t>(p) + digits.size() - 1 > t.size()) {
            return false;
        }
        if (t.substr(p - 1, digits.size()) != digits) {
            return false;
        }
        return !options_.sameWithAlt || alt_[src].substr(p - 1, digits.size()) == digits;
    }

    Span positionsOf(const Shape& s, int width) const {
        // The last start that still leaves `width` characters: 10 characters and a width of 3 give
        // 1..8. A source shorter than the width gives an empty span.
        Span all{1, length(s.src) - width + 1};
        if (s.positions.empty()) {
            return all;
        }
        // The overlap of the node's own limits and what the source allows. It can be empty when
        // the two do not meet, which the callers treat as no place to read.
        return {std::max(all.lo, s.positions.lo), std::min(all.hi, s.positions.hi)};
    }

    // Every position of `within` where `digits` stand, in an order drawn from the seed.
    std::vector<int32_t> placesOf(WalkSource src, Span within, std::u16string_view digits) {
        // `within` may reach outside the string, since holds() refuses such positions.
        std::vector<int32_t> out;
        for (int32_t p = within.lo; p <= within.hi; ++p) {
            if (holds(src, p, digits)) {
                out.push_back(p);
            }
        }
        rng_.shuffle(out);
        return out;
    }

    // A position of `within` drawn from the seed for a free read of `width`
    // characters; with sameWithAlt, one where DigitsLong and DigitsLongAlt
    // agree (0 when there is none).
    int32_t drawPosition(WalkSource src, Span within, int width) {
        // The 0 returned here is no valid position, as they start at 1. run() tests for it, and
        // chain() passes it on to emitChecked(), where the read is refused.
        if (within.empty()) {
            return 0;
        }
        if (!options_.sameWithAlt) {
            return static_cast<int32_t>(rng_.range(within.lo, within.hi));
        }
        // The agreeing positions are collected before drawing, so one draw is enough even when the
        // two strings agree in few places.
        std::vector<int32_t> agreeing;
        const TextView t = text(src);
        for (int32_t p = within.lo; p <= within.hi; ++p) {
            if (t.substr(p - 1, width) == alt_[src].substr(p - 1, width)) {
                agreeing.push_back(p);
            }
        }
        return agreeing.empty() ? 0 : agreeing[rng_.below(agreeing.size())];
    }

    // Appends `op` and checks the walk so far; nothing if a read falls below
    // 1 or past an end, or the DigitsLongAlt variant differs.
    std::optional<Built> emitChecked(const WalkOp& op) {
        // The register is the index the op is about to get, so it has to be taken before the op is
        // added. Loops such as the one in run() offer op after op with no truncate between them
        // and so depend on a refused op not staying in the list.
        const auto reg = static_cast<Reg>(ops.size());
        if (const std::optional<double> v = ops.add(op)) {
            return Built{reg, *v};
        }
        return std::nullopt;
    }

    // A fixed read keeps its position in the offset field, with multiplier 0 and no input
    // register.
    WalkOp readOp(WalkSource src, int32_t position) const {
        return {WalkOpCode::Read, src, StepForm::Fixed, 0, kNoReg, kNoReg, 0, position};
    }
    WalkOp stepOp(WalkSource src, StepForm form, Reg x, int32_t a, int32_t b) const {
        return {WalkOpCode::Read, src, form, 0, x, kNoReg, a, b};
    }

    std::optional<Built> chain(const Shape& s, const int64_t* target) {
        // A chain's value is the last digit it read, so no other target can be met.
        if (target != nullptr && (*target < 0 || *target > 9)) {
            return std::nullopt;
        }
        const bool fromHead = !s.parts.empty();
        const Span first = positionsOf(s, 1);
        // With a head there is no fixed first read, so an empty span of positions does not matter
        // then.
        if (!fromHead && first.empty()) {
            return std::nullopt;
        }
        if (s.steps.empty()) { // one fixed read
            if (target == nullptr) {
                for (int i = 0; i < kTries; ++i) {
                    if (auto r = emitChecked(readOp(s.src, drawPosition(s.src, first, 1)))) {
                        return r;
                    }
                }
                return std::nullopt;
            }
            const std::u16string want = digitText(*target, 1);
            // Just the places that already show the wanted digit are tried; a read can still be
            // refused when the whole walk is checked.
            for (int32_t p : placesOf(s.src, first, want)) {
                if (auto r = emitChecked(readOp(s.src, p))) {
                    return r;
                }
            }
            return std::nullopt;
        }
        // With a target the last two steps are tuned together (the last one
        // alone when there is one step): every coefficient pair of the one
        // before last, each with every pair of the last, in orders drawn from
        // the seed. Everything before them is drawn.
        const size_t n = s.steps.size();
        // With three steps and a target, the first step is drawn and the other two are searched;
        // without a target all three are drawn. Searching two steps pays off because with the
        // default AXB ranges it offers 171 · 171 pairs of coefficients, where the last step alone
        // has 171 and may well miss.
        const size_t tuned = target == nullptr ? 0 : (n >= 2 ? 2 : 1);
        const size_t mark = ops.size();
        for (int attempt = 0; attempt < kTries; ++attempt) {
            ops.truncate(mark);
            // The first read: a fixed position, or the head's value (the
            // first step then reads from it).
            std::optional<Built> at =
                fromHead ? build(s.parts[0], nullptr)
                         : emitChecked(readOp(s.src, drawPosition(s.src, first, 1)));
            // Each step reads from the register of the one before. The loop stops as soon as a
            // read is refused, and the attempt then starts over from a new first read.
            for (size_t k = 0; at && k < n - tuned; ++k) {
                const StepSpec& st = s.steps[k];
                const auto& combos = coefficientsOf(st);
                const auto [a, b] = combos[rng_.below(combos.size())];
                at = emitChecked(stepOp(st.src, st.form, at->reg, a, b));
            }
            if (!at) {
                continue;
            }
            if (tuned == 0) {
                return at;
            }
            const std::u16string want = digitText(*target, 1);
            const StepSpec& last = s.steps[n - 1];
            // A copy, because the list in the cache is shared and must keep its order.
            auto lastCombos = coefficientsOf(last);
            rng_.shuffle(lastCombos);
            // The sources the last step may read: its own, or any of the
            // strings it may choose from (in an order drawn from the seed).
            std::vector<WalkSource> lastSources = last.anyOf;
            if (lastSources.empty()) {
                lastSources.push_back(last.src);
            } else {
                rng_.shuffle(lastSources);
            }
            // Looks for a last step that reads the wanted digit from a given previous digit. The
            // string is compared first and an op added just for a match, which is far cheaper than
            // adding ops to find out.
            auto landLast = [&](const Built& from) -> std::optional<Built> {
                for (WalkSource src : lastSources) {
                    for (const auto& [a, b] : lastCombos) {
                        // For a previous digit 7, a = 3 and b = -4 the step reads position 17, so
                        // it lands if the wanted digit stands there.
                        const double p = static_cast<double>(a) * from.value + b;
                        if (!holds(src, static_cast<int32_t>(p), want)) {
                            continue;
                        }
                        if (auto r = emitChecked(stepOp(src, last.form, from.reg, a, b))) {
                            return r;
                        }
                    }
                }
                return std::nullopt;
            };
            // With one step there is nothing else to tune, so a miss calls for a new first read.
            if (tuned == 1) {
                if (auto r = landLast(*at)) {
                    return r;
                }
                continue;
            }
            const StepSpec& before = s.steps[n - 2];
            auto beforeCombos = coefficientsOf(before);
            rng_.shuffle(beforeCombos);
            // The digits the last step can land from (for the pre-test below).
            std::array<bool, 10> lands{};
            // For each digit the step before last might read, this notes whether any source and
            // pair of the last step would land from it. The test depends on the digit alone, so
            // ten answers serve all pairs of the step before, and hopeless ones are skipped
            // without adding an op.
            for (int x = 0; x <= 9; ++x) {
                for (WalkSource src : lastSources) {
                    for (const auto& [a, b] : lastCombos) {
                        lands[x] = lands[x] || holds(src, a * x + b, want);
                    }
                }
            }
            const TextView src = text(before.src);
            for (const auto& [a, b] : beforeCombos) {
                const double p = static_cast<double>(a) * at->value + b;
                // Must come before the character is fetched below, as the position is used there
                // as an index.
                if (p < 1 || p > static_cast<double>(src.size())) {
                    continue;
                }
                const char16_t c = src[static_cast<size_t>(p) - 1];
                // The order matters: the character has to be known to be a digit before it can
                // index `lands`. The main string holds c here by construction, so holds() adds
                // just the comparison with the other variant when both must agree.
                if (c < u'0' || c > u'9' || !lands[c - u'0'] ||
                    !holds(before.src, static_cast<int32_t>(p), std::u16string(1, c))) {
                    continue;
                }
                // Taken after the earlier steps, so that a miss removes the step before last and
                // nothing more; `at` must stay valid for the next pair.
                const size_t keep = ops.size();
                if (auto y = emitChecked(stepOp(before.src, before.form, at->reg, a, b))) {
                    if (auto r = landLast(*y)) {
                        return r;
                    }
                }
                ops.truncate(keep);
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    std::optional<Built> readAt(const Shape& s, const int64_t* target) {
        const Shape& position = s.parts[0];
        const ValueRange reach = valueRange(position, sources_);
        // Limits the search to positions that the sub-walk can give and the string has: a sub-walk
        // reaching 0..99 over 40 characters leaves 1..40.
        const Span within{static_cast<int32_t>(std::max<int64_t>(1, reach.lo)),
                          static_cast<int32_t>(std::min<int64_t>(length(s.src), reach.hi))};
        const size_t mark = ops.size();
        auto finish = [&](const Built& p) -> std::optional<Built> {
            // The Derived form takes the register's value as the position, which is why the
            // multiplier is 1 and the offset 0.
            return emitChecked(
                {WalkOpCode::Read, s.src, StepForm::Derived, 0, p.reg, kNoReg, 1, 0});
        };
        if (target == nullptr) {
            // A freely drawn position may lie outside the string, in which case the read is
            // refused and the position drawn again.
            for (int i = 0; i < kTries; ++i) {
                ops.truncate(mark);
                if (auto p = build(position, nullptr)) {
                    if (auto r = finish(*p)) {
                        return r;
                    }
                }
            }
            ops.truncate(mark);
            return std::nullopt;
        }
        if (*target < 0 || *target > 9 || within.empty()) {
            return std::nullopt;
        }
        const std::vector<int32_t> places = placesOf(s.src, within, digitText(*target, 1));
        // Each place means solving the position's sub-walk anew, so their number is capped.
        // placesOf() has shuffled them, so the cap does not favour the start of the string.
        for (size_t i = 0; i < places.size() && i < static_cast<size_t>(kTries); ++i) {
            ops.truncate(mark);
            const int64_t p = places[i];
            if (auto pos = build(position, &p)) {
                if (auto r = finish(*pos)) {
                    return r;
                }
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    std::optional<Built> join(const Shape& s, const int64_t* target) {
        const int width = textWidth(s);
        std::u16string want;
        if (target != nullptr) {
            // The padding gives each part its piece even when the number is short: 7 over three
            // digits is "007". A number too large for the width yields a longer text and is
            // refused on the next line.
            want = digitText(*target, width);
            if (*target < 0 || static_cast<int>(want.size()) != width) {
                return std::nullopt;
            }
        }
        // Each part is built where it stands, then its last op (the read or
        // the result the join takes) is taken out and put back after every
        // part's sub-walks, so that the parts stand side by side in order:
        // the join's range, with no Arg ops.
        std::vector<WalkOp> finals;
        size_t at = 0;
        for (const Shape& part : s.parts) {
            const int w = textWidth(part);
            std::optional<Built> b;
            if (target != nullptr) {
                const std::u16string piece = want.substr(at, static_cast<size_t>(w));
                // The piece is handed on as a number, so "05" becomes 5; a part with a fixed width
                // of two is then expected to spell the zero itself.
                const int64_t v = std::stoll(std::string(piece.begin(), piece.end()));
                // A part written in its own width must spell the piece as its
                // plain decimal text (no leading zero).
                if (part.writtenWidth > 0 && digitText(v, 0) != piece) {
                    return std::nullopt;
                }
                b = build(part, &v);
                // A part whose text is not its value's (a constant) must match as text.
                if (b && part.kind == ShapeKind::Const && digitText(part.constant, 0) != piece) {
                    b.reset();
                }
            } else {
                b = build(part, nullptr);
            }
            // The part's result must be the very last op, as that is the one moved below.
            // Otherwise a different op would be taken out and the registers behind it would no
            // longer match.
            if (!b || static_cast<size_t>(b->reg) + 1 != ops.size()) {
                return std::nullopt;
            }
            // Taking out just the last op keeps the indexes of the part's sub-walks, so the saved
            // op's inputs still point to the right registers when it is put back.
            finals.push_back(ops.back());
            ops.popBack();
            at += static_cast<size_t>(w);
        }
        // Take two parts that are each a first read and one step. The first reads end up in
        // registers 0 and 1, the two steps are put back as 2 and 3, and the join takes 2 registers
        // from register 2 on.
        const auto first = static_cast<Reg>(ops.size());
        ops.append(finals);
        auto r = emitChecked({WalkOpCode::Join, WalkSource::DigitsShort, StepForm::Fixed, 0, first,
                              static_cast<uint16_t>(finals.size()), 0, 0});
        // Solving part by part should already spell the target; comparing the joined number makes
        // sure of it before the node counts as built.
        if (r && target != nullptr && r->value != static_cast<double>(*target)) {
            return std::nullopt;
        }
        return r;
    }

    std::optional<Built> run(const Shape& s, const int64_t* target) {
        const size_t mark = ops.size();
        std::u16string want;
        if (target != nullptr) {
            // A run of no characters spells 0.
            want = s.width == 0 ? std::u16string() : digitText(*target, s.width);
            if (*target < 0 || static_cast<int>(want.size()) != s.width ||
                (s.width == 0 && *target != 0)) {
                return std::nullopt;
            }
        }
        const int64_t width = s.width;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            ops.truncate(mark);
            // The length is solved for the declared width even when the run's value is free. If it
            // cannot be met, no start position would help, so the run gives up at once instead of
            // trying again.
            const std::optional<Built> len = build(s.parts[0], &width);
            if (!len) {
                return std::nullopt;
            }
            // With a fixed start one pass is enough: each place that fits the target has been
            // tried, or one position drawn, and the node then fails without using the other
            // attempts.
            if (!s.hasStartStep) {
                const Span within = positionsOf(s, s.width);
                std::vector<int32_t> places;
                if (target != nullptr) {
                    places = placesOf(s.src, within, want);
                } else if (const int32_t p = drawPosition(s.src, within, s.width); p > 0) {
                    places.push_back(p);
                }
                for (int32_t p : places) {
                    if (auto r = emitChecked(
                            {WalkOpCode::Run, s.src, StepForm::Fixed, 0, kNoReg, len->reg, 0, p})) {
                        return r;
                    }
                }
                return std::nullopt;
            }
            // The start's sub-walk is drawn freely; the run is steered by the multiplier and
            // offset applied to its value. When no pair lands, the next attempt draws another
            // start value.
            const std::optional<Built> start = build(s.parts[1], nullptr);
            if (!start) {
                continue;
            }
            auto combos = coefficientsOf(s.startStep);
            rng_.shuffle(combos);
            for (const auto& [a, b] : combos) {
                const double p = static_cast<double>(a) * start->value + b;
                if (target != nullptr && !holds(s.src, static_cast<int32_t>(p), want)) {
                    continue;
                }
                // The start goes in the first input register and the length in the second,
                // although the length was built first.
                if (auto r = emitChecked({WalkOpCode::Run, s.src, s.startStep.form, 0, start->reg,
                                          len->reg, a, b})) {
                    return r;
                }
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    std::optional<Built> combine(const Shape& s, const int64_t* target) {
        const size_t mark = ops.size();
        const size_t n = s.parts.size();
        for (int attempt = 0; attempt < kTries; ++attempt) {
            ops.truncate(mark);
            std::vector<Built> terms;
            // The constant is counted from the beginning, so what is left for the last term
            // already allows for it.
            double sofar = s.constant;
            bool ok = true;
            for (size_t i = 0; ok && i + 1 < n; ++i) {
                auto b = build(s.parts[i], nullptr);
                ok = b.has_value();
                if (ok) {
                    terms.push_back(*b);
                    sofar += s.signs[i] * b->value;
                }
            }
            if (!ok) {
                continue;
            }
            std::optional<Built> last;
            if (target != nullptr) {
                // The last term has to make up the difference. As its sign is +1 or -1,
                // multiplying by it is the same as dividing. For target 12, constant 3 and a first
                // term of 5 the sum so far is 8: a last term that is added must give 4, one that
                // is subtracted must give -4.
                const int64_t rest = s.signs[n - 1] * (*target - static_cast<int64_t>(sofar));
                const ValueRange reach = valueRange(s.parts[n - 1], sources_);
                // A value the last term cannot reach is dropped here, which spares a long search
                // bound to fail.
                if (rest < reach.lo || rest > reach.hi) {
                    continue;
                }
                last = build(s.parts[n - 1], &rest);
            } else {
                last = build(s.parts[n - 1], nullptr);
            }
            if (!last) {
                continue;
            }
            terms.push_back(*last);
            if (auto r = emitCombination(s, terms)) {
                if (target == nullptr || r->value == static_cast<double>(*target)) {
                    return r;
                }
            }
        }
        if (target != nullptr) {
            // Free draws of every term but the last rarely land when the sum
            // must sit far from its terms' middle (many digits that must add
            // up to a small number, a big joined number that must meet an
            // exact value): share the value out between the terms instead and
            // solve each for its share.
            for (int attempt = 0; attempt < kTries; ++attempt) {
                ops.truncate(mark);
                if (auto r = combineByShares(s, *target)) {
                    return r;
                }
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    // One try of a sum whose terms each get a value drawn from their reach,
    // then moved (in an order drawn from the seed) until the sum is right.
    std::optional<Built> combineByShares(const Shape& s, int64_t target) {
        const size_t n = s.parts.size();
        std::vector<ValueRange> reach;
        std::vector<int64_t> share;
        int64_t sum = s.constant;
        for (size_t i = 0; i < n; ++i) {
            reach.push_back(valueRange(s.parts[i], sources_));
            // Starts each term somewhere in its own reach, so repeated tries split the same target
            // in different ways.
            share.push_back(rng_.range(reach[i].lo, reach[i].hi));
            sum += s.signs[i] * share[i];
        }
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        rng_.shuffle(order);
        for (size_t i : order) {
            const int64_t excess = target - sum; // what the sum still lacks
            if (excess == 0) {
                break;
            }
            // Moves this term by the whole difference, then clamps it to its reach and leaves the
            // rest to the next term. With target 3 and two added digits at 8 and 6, the sum 14 is
            // 11 too large: the first goes to 0, the second to 3, and the sum is right.
            const int64_t want = share[i] + s.signs[i] * excess;
            const int64_t moved = std::clamp(want, reach[i].lo, reach[i].hi);
            sum += s.signs[i] * (moved - share[i]);
            share[i] = moved;
        }
        // Still being off means that each term was pushed to a limit of its reach, as a term that
        // was not clamped would have closed the gap.
        if (sum != target) {
            return std::nullopt;
        }
        std::vector<Built> terms;
        for (size_t i = 0; i < n; ++i) {
            // A share within the reach may still be a value the term's walk cannot give; the try
            // then ends and combine() draws new shares.
            auto b = build(s.parts[i], &share[i]);
            if (!b) {
                return std::nullopt;
            }
            terms.push_back(*b);
        }
        auto r = emitCombination(s, terms);
        if (r && r->value == static_cast<double>(target)) {
            return r;
        }
        return std::nullopt;
    }

    // a · b: the first factor drawn freely, the second solved for what is left.
    std::optional<Built> productOf(const Shape& s, const int64_t* target) {
        const size_t mark = ops.size();
        for (int attempt = 0; attempt < kTries; ++attempt) {
            ops.truncate(mark);
            const std::optional<Built> a = build(s.parts[0], nullptr);
            if (!a) {
                continue;
            }
            std::optional<Built> b;
            // A first factor of 0 leaves nothing to solve for and must not be divided by. The
            // second factor is then drawn freely, and the check on the product decides whether 0
            // was wanted.
            if (target == nullptr || a->value == 0) {
                b = build(s.parts[1], nullptr);
            } else {
                const auto av = static_cast<int64_t>(a->value);
                // For 24 a first factor of 6 leaves 4 for the second, while 5 does not divide it
                // and is drawn again.
                if (*target % av != 0) {
                    continue;
                }
                const int64_t rest = *target / av;
                b = build(s.parts[1], &rest);
            }
            if (!b) {
                continue;
            }
            auto r = emitChecked({WalkOpCode::Mul, WalkSource::DigitsShort, StepForm::Fixed, 0,
                                  a->reg, b->reg, 0, 0});
            if (r && (target == nullptr || r->value == static_cast<double>(*target))) {
                return r;
            }
        }
        // 0 is left out because each divisor divides it, so the list below would say nothing about
        // how to reach it.
        if (target != nullptr && *target != 0) {
            // The free first factor rarely divides the value: solve both
            // factors for a pair of divisors instead, in an order drawn from
            // the seed.
            const ValueRange ra = valueRange(s.parts[0], sources_);
            const ValueRange rb = valueRange(s.parts[1], sources_);
            std::vector<int64_t> divisors;
            // Collects first factors from 1 up whose partner lies in the second factor's reach.
            // For 72 and two factors of 0..9 this leaves 8 and 9. A negative target gives its sign
            // to the second factor.
            for (int64_t d = std::max<int64_t>(1, ra.lo); d <= ra.hi; ++d) {
                if (*target % d == 0 && *target / d >= rb.lo && *target / d <= rb.hi) {
                    divisors.push_back(d);
                }
            }
            rng_.shuffle(divisors);
            for (size_t i = 0; i < divisors.size() && i < static_cast<size_t>(kTries); ++i) {
                ops.truncate(mark);
                const int64_t da = divisors[i];
                const int64_t db = *target / da;
                const std::optional<Built> a = build(s.parts[0], &da);
                // The second factor is built only after the first has succeeded, so one test of b
                // covers both.
                const std::optional<Built> b = a ? build(s.parts[1], &db) : std::nullopt;
                if (!b) {
                    continue;
                }
                auto r = emitChecked({WalkOpCode::Mul, WalkSource::DigitsShort, StepForm::Fixed, 0,
                                      a->reg, b->reg, 0, 0});
                if (r && r->value == static_cast<double>(*target)) {
                    return r;
                }
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    // |x|: x solved for the value or for its negative, in an order drawn from the seed.
    std::optional<Built> absoluteOf(const Shape& s, const int64_t* target) {
        const size_t mark = ops.size();
        auto finish = [&](const Built& x) {
            return emitChecked({WalkOpCode::Abs, WalkSource::DigitsShort, StepForm::Fixed, 0, x.reg,
                                kNoReg, 1, 0});
        };
        if (target == nullptr) {
            if (auto x = build(s.parts[0], nullptr)) {
                if (auto r = finish(*x)) {
                    return r;
                }
            }
            ops.truncate(mark);
            return std::nullopt;
        }
        if (*target < 0) {
            return std::nullopt;
        }
        // For 7 both 7 and -7 will do. For 0 the two are the same number, so one is removed to
        // avoid solving it twice.
        std::vector<int64_t> signed_{*target, -*target};
        if (*target == 0) {
            signed_.pop_back();
        }
        rng_.shuffle(signed_);
        for (int64_t v : signed_) {
            ops.truncate(mark);
            if (auto x = build(s.parts[0], &v)) {
                if (auto r = finish(*x)) {
                    return r;
                }
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    // The parts' texts joined, then read backwards. Built freely; a target is
    // met by drawing again.
    std::optional<Built> joinedBack(const Shape& s, const int64_t* target) {
        const size_t mark = ops.size();
        // With no target a second try is left to the caller. With one, no part is given a share of
        // it as in join(): whole walks are drawn until one happens to match, so a target with many
        // digits is unlikely to be met here.
        for (int attempt = 0; attempt < (target == nullptr ? 1 : kTries); ++attempt) {
            ops.truncate(mark);
            // As in join(): each part's last op is moved behind every part's
            // sub-walks, so that the parts stand side by side.
            std::vector<WalkOp> finals;
            bool ok = true;
            for (const Shape& part : s.parts) {
                const std::optional<Built> b = build(part, nullptr);
                if (!b || static_cast<size_t>(b->reg) + 1 != ops.size()) {
                    ok = false;
                    break;
                }
                finals.push_back(ops.back());
                ops.popBack();
            }
            if (!ok) {
                continue;
            }
            const auto first = static_cast<Reg>(ops.size());
            ops.append(finals);
            const auto joined =
                emitChecked({WalkOpCode::Join, WalkSource::DigitsShort, StepForm::Fixed, 0, first,
                             static_cast<uint16_t>(finals.size()), 0, 0});
            if (!joined) {
                continue;
            }
            // Reads the joined text from the register of the Join op just added, so the Join has
            // to stay directly behind its parts and ahead of this op.
            auto r = emitChecked({WalkOpCode::Reverse, WalkSource::DigitsShort, StepForm::Fixed, 0,
                                  joined->reg, kNoReg, 0, 0});
            if (r && (target == nullptr || r->value == static_cast<double>(*target))) {
                return r;
            }
        }
        ops.truncate(mark);
        return std::nullopt;
    }

    // ±t0 ± t1 ... + c, left to right; c rides on the last op.
    std::optional<Built> emitCombination(const Shape& s, const std::vector<Built>& terms) {
        auto op = [](WalkOpCode code, Reg x, Reg y, int32_t a, int32_t b) {
            return WalkOp{code, WalkSource::DigitsShort, StepForm::Fixed, 0, x, y, a, b};
        };
        const size_t n = terms.size();
        // One term needs no addition: a single linear op holds its sign as multiplier and the
        // constant as offset.
        if (n == 1) {
            return emitChecked(op(WalkOpCode::Lin, terms[0].reg, kNoReg, s.signs[0], s.constant));
        }
        Reg acc = terms[0].reg;
        // Add and Sub can negate their second input but not their first, so a leading minus takes
        // an op of its own. For -t0 + t1 the walk first forms -t0 and then adds t1.
        if (s.signs[0] < 0) {
            auto neg = emitChecked(op(WalkOpCode::Lin, acc, kNoReg, -1, 0));
            if (!neg) {
                return std::nullopt;
            }
            acc = neg->reg;
        }
        std::optional<Built> r;
        for (size_t i = 1; i < n; ++i) {
            // For t0 - t1 + t2 + 4 this gives a Sub with offset 0 and then an Add with offset 4,
            // so the constant is added once.
            const int32_t b = i + 1 == n ? s.constant : 0;
            r = emitChecked(
                op(s.signs[i] < 0 ? WalkOpCode::Sub : WalkOpCode::Add, acc, terms[i].reg, 0, b));
            if (!r) {
                return std::nullopt;
            }
            acc = r->reg;
        }
        return r;
    }
};

} // namespace

WalkSolver::WalkSolver(const WalkSources& sources, const WalkSources& altSources, Tracing tracing)
    : sources_(sources), alt_(altSources), tracing_(tracing) {}

std::vector<WalkOp> WalkSolver::solve(const Shape& shape, const WalkTarget& target, Rng& rng,
                                      const SolveOptions& options, const std::string& what) const {
    // Comes first because the building methods index parts and signs without testing their sizes.
    if (std::string e = checkShape(shape); !e.empty()) {
        throw std::runtime_error(what + ": " + e);
    }
    // A planned text carries leading zeros that the value cannot show: "007" has the value 7 but
    // needs a shape three characters wide. No draw could mend a wrong width, so it is refused
    // before any are made.
    if (!target.text.empty() && textWidth(shape) != static_cast<int>(target.text.size())) {
        throw std::runtime_error(
            what + ": the planned text has " + std::to_string(target.text.size()) +
            " digits but the shape's text has " + std::to_string(textWidth(shape)));
    }
    CoefficientCache coefficients;
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        // Each attempt starts with an empty list but goes on with the same Rng, so it makes new
        // draws; the coefficient lists are kept from one attempt to the next.
        Attempt a(sources_, alt_, options, tracing_, coefficients, rng);
        const int64_t value = target.value;
        if (!a.build(shape, &value)) {
            continue;
        }
        // Building compares numbers alone; this also compares the text where one is planned, and
        // runs the finished list from the start. A walk that fails here costs one attempt.
        if (verify(a.ops.ops(), target, options).empty()) {
            return a.ops.take();
        }
    }
    // Running out of draws is an error and not an empty walk, so a caller cannot mistake it for a
    // result. The shape and value in the message show which plan could not be met.
    throw std::runtime_error(what + ": no walk of the shape \"" + describe(shape) + "\" lands on " +
                             std::to_string(target.value) + " after " +
                             std::to_string(options.attempts) + " draws");
}

// Returns an empty string for a good walk and otherwise the first reason it fails.
std::string WalkSolver::verify(const std::vector<WalkOp>& ops, const WalkTarget& target,
                               const SolveOptions& options) const {
    // The structure is checked before the walk is traced, so that the trace works on a list known
    // to be well formed.
    if (std::string e = korimaru::checkWalk(ops); !e.empty()) {
        return "unsound program: " + e;
    }
    auto check = [&](const WalkSources& src, const char* variant) -> std::string {
        const korimaru::WalkTrace t = korimaru::traceWalk(ops, src);
        if (t.failed) {
            return std::string(variant) + ": raises " + t.message;
        }
        for (const korimaru::WalkRead& r : t.reads) {
            if (r.position < 1) {
                return std::string(variant) + ": reads position " + std::to_string(r.position);
            }
            // The length is taken from the variant being checked, as the two sets of strings need
            // not be equally long.
            const auto n = static_cast<int64_t>(src[r.src].size());
            // The last character read is position + length - 1: a run of 3 from position 8 just
            // fits in 10 characters, one from 9 does not.
            if (!options.allowPastEnd &&
                (r.pastEnd || static_cast<int64_t>(r.position) + r.length - 1 > n)) {
                return std::string(variant) + ": reads past the end of " +
                       korimaru::walkSourceName(r.src);
            }
        }
        if (t.value != static_cast<double>(target.value)) {
            return std::string(variant) + ": gives " + std::to_string(t.value) + ", not " +
                   std::to_string(target.value);
        }
        // Checked apart from the value, as a text with its leading zeros missing would still give
        // the right number.
        if (!target.text.empty() && korimaru::evaluateWalkText(ops, src) != target.text) {
            return std::string(variant) + ": its text is not the planned one";
        }
        return {};
    };
    if (std::string e = check(sources_, "DigitsLong"); !e.empty()) {
        return e;
    }
    // The other variant has to pass the same checks with the same target, but just when the walk
    // must not depend on which strings it is given.
    if (options.sameWithAlt) {
        return check(alt_, "DigitsLongAlt");
    }
    return {};
}

} // namespace constgen
