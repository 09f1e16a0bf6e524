#include "WalkShape.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <stdexcept>

namespace constgen {

using korimaru::StepForm;
using korimaru::WalkSource;

StepSpec step(WalkSource src, StepForm form) {
    return StepSpec{src, form, {1, 9}, {-9, 9}};
}

StepSpec step(WalkSource src, StepForm form, Span a, Span b) {
    return StepSpec{src, form, a, b};
}

Shape digit(WalkSource src) {
    Shape s;
    s.kind = ShapeKind::Chain;
    s.src = src;
    return s;
}

Shape chain(WalkSource first, std::vector<StepSpec> steps) {
    Shape s = digit(first);
    s.steps = std::move(steps);
    return s;
}

Shape readAt(WalkSource src, Shape position) {
    Shape s;
    s.kind = ShapeKind::ReadAt;
    s.src = src;
    s.parts.push_back(std::move(position));
    return s;
}

Shape join(std::vector<Shape> parts) {
    Shape s;
    s.kind = ShapeKind::Join;
    s.parts = std::move(parts);
    return s;
}

Shape digits(WalkSource src, int count) {
    std::vector<Shape> parts(static_cast<size_t>(count), digit(src));
    return join(std::move(parts));
}

Shape run(WalkSource src, int width) {
    Shape s;
    s.kind = ShapeKind::Run;
    s.src = src;
    s.width = width;
    s.parts.push_back(constant(width));
    return s;
}

Shape runFrom(WalkSource src, Shape start, StepSpec startStep, int width) {
    Shape s = run(src, width);
    s.hasStartStep = true;
    s.startStep = startStep;
    s.parts.push_back(std::move(start));
    return s;
}

Shape runOfLength(WalkSource src, Shape length, int width) {
    Shape s = run(src, width);
    s.hasLengthWalk = true;
    s.parts[0] = std::move(length);
    return s;
}

Shape constant(int32_t value) {
    Shape s;
    s.kind = ShapeKind::Const;
    s.constant = value;
    return s;
}

Shape lengthOf(WalkSource src) {
    Shape s;
    s.kind = ShapeKind::Length;
    s.src = src;
    return s;
}

Shape chainFrom(Shape head, std::vector<StepSpec> steps) {
    Shape s = chain(WalkSource::DigitsLong, std::move(steps));
    s.parts.push_back(std::move(head));
    return s;
}

Shape product(Shape a, Shape b) {
    Shape s;
    s.kind = ShapeKind::Product;
    s.parts.push_back(std::move(a));
    s.parts.push_back(std::move(b));
    return s;
}

Shape absolute(Shape x) {
    Shape s;
    s.kind = ShapeKind::Abs;
    s.parts.push_back(std::move(x));
    return s;
}

Shape joinedBack(std::vector<Shape> parts) {
    Shape s;
    s.kind = ShapeKind::JoinedBack;
    s.parts = std::move(parts);
    return s;
}

Shape runAt(WalkSource src, Shape start, StepSpec startStep, Shape length, int width) {
    Shape s = runFrom(src, std::move(start), startStep, width);
    s.hasLengthWalk = true;
    s.parts[0] = std::move(length);
    return s;
}

Shape combine(std::vector<Term> terms, int32_t added) {
    Shape s;
    s.kind = ShapeKind::Combine;
    s.constant = added;
    for (Term& t : terms) {
        s.signs.push_back(t.sign);
        s.parts.push_back(std::move(t.shape));
    }
    return s;
}

Shape sum(std::vector<Shape> terms, int32_t added) {
    std::vector<Term> t;
    for (Shape& s : terms) {
        t.push_back({+1, std::move(s)});
    }
    return combine(std::move(t), added);
}

Shape difference(Shape a, Shape b, int32_t added) {
    std::vector<Term> t;
    t.push_back({+1, std::move(a)});
    t.push_back({-1, std::move(b)});
    return combine(std::move(t), added);
}

int textWidth(const Shape& s) {
    if (s.writtenWidth > 0) {
        return s.writtenWidth;
    }
    switch (s.kind) {
    case ShapeKind::Chain:
    case ShapeKind::ReadAt:
        return 1;
    case ShapeKind::Run:
        return s.width;
    case ShapeKind::Join: {
        int w = 0;
        for (const Shape& p : s.parts) {
            const int pw = textWidth(p);
            if (pw < 0) {
                return -1;
            }
            w += pw;
        }
        return w;
    }
    case ShapeKind::Const:
        return static_cast<int>(std::to_string(s.constant).size());
    case ShapeKind::Combine:
    case ShapeKind::Length:
    case ShapeKind::Product:
    case ShapeKind::Abs:
    case ShapeKind::JoinedBack:
        return -1;
    }
    return -1;
}

namespace {

int64_t power10(int n) {
    int64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

} // namespace

ValueRange valueRange(const Shape& s, const korimaru::WalkSources& sources) {
    switch (s.kind) {
    case ShapeKind::Chain:
    case ShapeKind::ReadAt:
        return {0, 9};
    case ShapeKind::Run:
        return {0, power10(s.width) - 1};
    case ShapeKind::Join:
        return {0, power10(textWidth(s)) - 1};
    case ShapeKind::Const:
        return {s.constant, s.constant};
    case ShapeKind::Length: {
        const auto n = static_cast<int64_t>(sources[s.src].size());
        return {n, n};
    }
    case ShapeKind::Product: {
        const ValueRange a = valueRange(s.parts[0], sources);
        const ValueRange b = valueRange(s.parts[1], sources);
        const int64_t corners[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
        return {*std::min_element(std::begin(corners), std::end(corners)),
                *std::max_element(std::begin(corners), std::end(corners))};
    }
    case ShapeKind::Abs: {
        const ValueRange x = valueRange(s.parts[0], sources);
        if (x.lo >= 0) {
            return x;
        }
        if (x.hi <= 0) {
            return {-x.hi, -x.lo};
        }
        return {0, std::max(-x.lo, x.hi)};
    }
    case ShapeKind::JoinedBack:
        // The leading digits of a reversed text: as many as the parts write.
        return {0, power10(15) - 1};
    case ShapeKind::Combine: {
        ValueRange r{s.constant, s.constant};
        for (size_t i = 0; i < s.parts.size(); ++i) {
            const ValueRange p = valueRange(s.parts[i], sources);
            if (s.signs[i] > 0) {
                r.lo += p.lo;
                r.hi += p.hi;
            } else {
                r.lo -= p.hi;
                r.hi -= p.lo;
            }
        }
        return r;
    }
    }
    return {0, 0};
}

namespace {

std::string formName(StepForm f) {
    switch (f) {
    case StepForm::X:
        return "x";
    case StepForm::XB:
        return "x+b";
    case StepForm::AX:
        return "a·x";
    case StepForm::AXB:
        return "a·x+b";
    case StepForm::XX:
        return "x+x";
    case StepForm::XXB:
        return "x+x+b";
    case StepForm::AXBB:
        return "a·x+b+b'";
    case StepForm::AAXB:
        return "a·a'·x+b";
    case StepForm::Derived:
        return "the value";
    default:
        return "?";
    }
}

// Chains longer than this are described by their reads per source.
constexpr size_t kStepsDescribedOneByOne = 8;

// "then 43 reads (12 of DigitsShort, 31 of DigitsLong)": DigitSetA's strings
// counted together.
std::string describeManySteps(const std::vector<StepSpec>& steps) {
    std::map<std::string, int> perSource;
    for (const StepSpec& st : steps) {
        const auto i = static_cast<int>(st.src);
        const bool setA = i >= static_cast<int>(korimaru::digitSetA(0)) &&
                          i <= static_cast<int>(korimaru::digitSetA(9));
        ++perSource[setA ? std::string("DigitSetA") : korimaru::walkSourceName(st.src)];
    }
    std::string d = "then " + std::to_string(steps.size()) + " reads (";
    bool first = true;
    for (const auto& [name, n] : perSource) {
        d += (first ? "" : ", ") + std::to_string(n) + " of " + name;
        first = false;
    }
    return d + ")";
}

} // namespace

std::string describe(const Shape& s) {
    switch (s.kind) {
    case ShapeKind::Chain: {
        std::string d = s.parts.empty()
                            ? std::string("a digit of ") + korimaru::walkSourceName(s.src)
                            : "from (" + describe(s.parts[0]) + ")";
        if (s.steps.size() > kStepsDescribedOneByOne) {
            return d + ", " + describeManySteps(s.steps);
        }
        for (const StepSpec& st : s.steps) {
            d += ", then " + formName(st.form) + " of " + korimaru::walkSourceName(st.src);
        }
        return d;
    }
    case ShapeKind::Product:
        return "(" + describe(s.parts[0]) + ") times (" + describe(s.parts[1]) + ")";
    case ShapeKind::Abs:
        return "|" + describe(s.parts[0]) + "|";
    case ShapeKind::JoinedBack: {
        std::string d = "joined and read backwards: ";
        for (size_t i = 0; i < s.parts.size(); ++i) {
            d += (i > 0 ? "; " : "") + describe(s.parts[i]);
        }
        return d;
    }
    case ShapeKind::ReadAt:
        return std::string("a digit of ") + korimaru::walkSourceName(s.src) + " at the position (" +
               describe(s.parts[0]) + ")";
    case ShapeKind::Run: {
        std::string d = std::to_string(s.width) + " characters of " +
                        korimaru::walkSourceName(s.src) + " read as a number";
        if (s.hasStartStep) {
            d += ", from " + formName(s.startStep.form) + " of (" + describe(s.parts[1]) + ")";
        }
        if (s.hasLengthWalk) {
            d += ", its length (" + describe(s.parts[0]) + ")";
        }
        return d;
    }
    case ShapeKind::Join: {
        // Runs of equal plain digits are counted: "2 digits of DigitsLong".
        std::string d;
        int groups = 0;
        size_t i = 0;
        while (i < s.parts.size()) {
            const Shape& p = s.parts[i];
            size_t n = 1;
            const bool plain = p.kind == ShapeKind::Chain && p.steps.empty();
            while (plain && i + n < s.parts.size() && s.parts[i + n].kind == ShapeKind::Chain &&
                   s.parts[i + n].steps.empty() && s.parts[i + n].src == p.src) {
                ++n;
            }
            if (!d.empty()) {
                d += "; ";
            }
            d += plain && n > 1
                     ? std::to_string(n) + " digits of " + korimaru::walkSourceName(p.src)
                     : describe(p);
            i += n;
            ++groups;
        }
        return groups == 1 ? d + ", joined" : "joined: " + d;
    }
    case ShapeKind::Combine: {
        std::string d;
        for (size_t i = 0; i < s.parts.size(); ++i) {
            if (i > 0 || s.signs[i] < 0) {
                d += s.signs[i] < 0 ? " - " : " + ";
            }
            d += "(" + describe(s.parts[i]) + ")";
        }
        if (s.constant != 0) {
            d += (s.constant < 0 ? " - " : " + ") + std::to_string(std::abs(s.constant));
        }
        return d;
    }
    case ShapeKind::Const:
        return std::to_string(s.constant);
    case ShapeKind::Length:
        return std::string("the length of ") + korimaru::walkSourceName(s.src);
    }
    return "?";
}

std::string checkShape(const Shape& s) {
    switch (s.kind) {
    case ShapeKind::Chain:
        if (!s.parts.empty()) {
            if (s.parts.size() != 1 || s.steps.empty()) {
                return "a chain from a value takes one head and at least one step";
            }
            if (std::string e = checkShape(s.parts[0]); !e.empty()) {
                return e;
            }
        }
        for (const StepSpec& st : s.steps) {
            if (st.form == StepForm::Fixed || st.form == StepForm::Derived ||
                st.form == StepForm::Auto) {
                return "a chain step needs one of the forms x .. a·a'·x+b";
            }
            if (st.a.empty() || st.b.empty() || st.a.lo < 1) {
                return "a chain step needs multipliers of at least 1 and an offset range";
            }
        }
        return {};
    case ShapeKind::ReadAt:
        return s.parts.size() == 1 ? checkShape(s.parts[0]) : "readAt takes one position";
    case ShapeKind::Run:
        // A run of no characters (its length walk gives 0) spells 0.
        if (s.width < 0 || s.width > 15 || (s.width == 0 && !s.hasLengthWalk)) {
            return "a run reads 0 to 15 characters (0 only with a length walk)";
        }
        for (const Shape& p : s.parts) {
            if (std::string e = checkShape(p); !e.empty()) {
                return e;
            }
        }
        return {};
    case ShapeKind::Join:
        if (s.parts.empty()) {
            return "a join of nothing";
        }
        for (const Shape& p : s.parts) {
            if (textWidth(p) < 0) {
                return "a join part without a fixed width: " + describe(p);
            }
            if (std::string e = checkShape(p); !e.empty()) {
                return e;
            }
        }
        if (textWidth(s) > 15) {
            return "a join of more than 15 digits";
        }
        return {};
    case ShapeKind::Combine:
        if (s.parts.empty() || s.parts.size() != s.signs.size()) {
            return "a combination needs one sign per term";
        }
        for (size_t i = 0; i < s.parts.size(); ++i) {
            if (s.signs[i] != 1 && s.signs[i] != -1) {
                return "a sign is +1 or -1";
            }
            if (std::string e = checkShape(s.parts[i]); !e.empty()) {
                return e;
            }
        }
        return {};
    case ShapeKind::Product:
    case ShapeKind::Abs:
    case ShapeKind::JoinedBack: {
        const size_t want = s.kind == ShapeKind::Product ? 2 : s.kind == ShapeKind::Abs ? 1 : 0;
        if ((want > 0 && s.parts.size() != want) || s.parts.empty()) {
            return "a product takes two terms, an absolute value one, a backward join some";
        }
        for (const Shape& p : s.parts) {
            if (std::string e = checkShape(p); !e.empty()) {
                return e;
            }
        }
        return {};
    }
    case ShapeKind::Const:
    case ShapeKind::Length:
        return {};
    }
    return "unknown shape";
}

} // namespace constgen
