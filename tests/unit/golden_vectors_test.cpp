// Golden ciphertexts: fixed plain texts, key codes and strengths with the
// ciphertext the encrypt command must write for them (tests/data/golden.vec).
// Each case is encrypted as a user would and must give exactly the committed
// ciphertext, and decrypting that ciphertext in a new run must give the plain
// text back. From the day they were written, any change of the ciphertext
// format fails here.
//
// The file holds blocks of `Name = value` lines separated by blank lines
// (`#` starts a comment):
//
//     Plain = 明日の会議は午後三時からです      the text typed into the upper box
//     Key = 鍵コード12A                        the key code
//     Strength = 3                             1-4
//     Expiry = 2031/04/01                      optional: the text carries an
//                                              expiry header for that day
//     Candidate = counted                      plain | reversed | counted
//     Packed = yes                             the text went on phrase-packed
//     Cipher = …                               the ciphertext
//
// Values are UTF-8; a backslash, a line end, a control character and a blank
// at either end are written as \\, \r, \n, \uXXXX.
//
// An expiry header is written by a sender behind the phrase packing (the
// decrypt road reads it right before the phrase unpacking); korimaru's own
// encrypt command never writes one, so the test puts it in the way such a
// sender would, with the test-only writer.
//
// Writing the file anew (only when the format is meant to change):
//
//     KORIMARU_GOLDEN_WRITE=1 build/tests/korimaru_unit_tests
//         --gtest_filter='GoldenVectors.WriteWhenAsked'     (one command line)
//
// keeps every case's inputs and fills in Candidate, Packed and Cipher.

#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "commands/Strength.h"
#include "commands/WindowCommands.h"
#include "output/generated/MarkerKanji.h"
#include "runtime/Session.h"
#include "support/ExpiryHeaderWriter.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korimaru::testing {
namespace {

// KORIMARU_GOLDEN_FILE names another file (to try out new cases).
std::string goldenFile() {
    const char* other = std::getenv("KORIMARU_GOLDEN_FILE");
    return other != nullptr ? other : std::string(KORIMARU_TESTS_DIR) + "/data/golden.vec";
}

struct GoldenCase {
    int line = 0; // where the block starts in the file
    Text plain;
    Text key;
    int strength = 0;
    std::optional<std::chrono::year_month_day> expiry;
    std::string candidate;
    std::string packed;
    Text cipher;
};

Text unescapeValue(const std::string& v) {
    std::string utf8;
    Text out;
    const auto flush = [&] {
        out += fromUtf8(utf8);
        utf8.clear();
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            utf8 += v[i];
            continue;
        }
        flush();
        if (i + 1 >= v.size()) {
            throw std::invalid_argument("a backslash at the end of a value");
        }
        const char c = v[++i];
        if (c == '\\') {
            out += u'\\';
        } else if (c == 'r') {
            out += u'\r';
        } else if (c == 'n') {
            out += u'\n';
        } else if (c == 'u' && i + 4 < v.size()) {
            out += static_cast<char16_t>(std::stoul(v.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            throw std::invalid_argument("an unknown escape in a value: " + v);
        }
    }
    flush();
    return out;
}

std::string escapeValue(const Text& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        const bool atEnd = i == 0 || i + 1 == t.size();
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) ||
                   (atEnd && (c == u' ' || c == u'\u3000'))) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += toUtf8(Text(1, c));
        }
    }
    return out;
}

// "yyyy/mm/dd".
std::chrono::year_month_day parseDate(const std::string& v) {
    const std::chrono::year_month_day d{
        std::chrono::year{std::stoi(v.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(std::stoi(v.substr(5, 2)))},
        std::chrono::day{static_cast<unsigned>(std::stoi(v.substr(8, 2)))}};
    if (v.size() != 10 || !d.ok()) {
        throw std::invalid_argument("not a yyyy/mm/dd date: " + v);
    }
    return d;
}

std::vector<GoldenCase> readGoldenFile(std::vector<std::string>& lines) {
    std::ifstream in(goldenFile());
    if (!in) {
        throw std::runtime_error("cannot read " + goldenFile());
    }
    std::vector<GoldenCase> cases;
    std::optional<GoldenCase> current;
    std::string line;
    int number = 0;
    const auto finish = [&] {
        if (current) {
            cases.push_back(*current);
            current.reset();
        }
    };
    while (std::getline(in, line)) {
        ++number;
        lines.push_back(line);
        if (line.empty()) {
            finish();
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        const std::size_t eq = line.find(" = ");
        if (eq == std::string::npos) {
            throw std::invalid_argument("line " + std::to_string(number) + ": no ' = '");
        }
        if (!current) {
            current = GoldenCase{};
            current->line = number;
        }
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        if (name == "Plain") {
            current->plain = unescapeValue(value);
        } else if (name == "Key") {
            current->key = unescapeValue(value);
        } else if (name == "Strength") {
            current->strength = std::stoi(value);
        } else if (name == "Expiry") {
            current->expiry = parseDate(value);
        } else if (name == "Candidate") {
            current->candidate = value;
        } else if (name == "Packed") {
            current->packed = value;
        } else if (name == "Cipher") {
            current->cipher = unescapeValue(value);
        } else {
            throw std::invalid_argument("line " + std::to_string(number) + ": unknown name " +
                                        name);
        }
    }
    finish();
    return cases;
}

const char* candidateName(char16_t marker) {
    if (MarkerKanjiA.find(marker) != std::u16string_view::npos) {
        return "plain";
    }
    if (MarkerKanjiB.find(marker) != std::u16string_view::npos) {
        return "reversed";
    }
    if (MarkerKanjiC.find(marker) != std::u16string_view::npos) {
        return "counted";
    }
    return "none";
}

// What the encrypt command wrote for a case, and what it chose on the way.
struct Encrypted {
    bool completed = false;
    std::string status;
    Text cipher;
    std::string candidate;
    std::string packed;
};

Encrypted encrypt(const GoldenCase& c) {
    FakeUi ui;
    auto s = startedSession(ui.localNow());
    const CommandStages standard = CommandStages::standard();
    CommandStages stages = standard;
    Encrypted e;
    Text typed;
    stages.packPhrases = [&](Session& ss, UiPort& u, const Text& t) {
        typed = t;
        Text out = standard.packPhrases(ss, u, t);
        e.packed = out != t ? "yes" : "no";
        if (c.expiry) {
            out = withExpiryHeader(ss, u, standard, out, c.key, codedDateFor(*c.expiry));
        }
        return out;
    };
    // The command goes on with the unpacked text when the packed one is short
    // and holds a line end: the text the repetition check sees tells.
    stages.checkRepeatedChars = [&](Session& ss, UiPort& u, const Text& t, uint8_t& repeated) {
        if (t == typed) {
            e.packed = "no";
        }
        standard.checkRepeatedChars(ss, u, t, repeated);
    };
    // The marked candidate goes into the final transposition: its marker
    // names the candidate that won.
    stages.keyTranspose2 = [&](Session& ss, UiPort& u, const Text& marked) {
        const int32_t offset = markerOffset(ss.KeyCode, ss.KeyOffset);
        e.candidate =
            offset < len(marked) ? candidateName(marked[static_cast<std::size_t>(offset)]) : "none";
        return standard.keyTranspose2(ss, u, marked);
    };
    ui.setBoxText(TextBox::Upper, c.plain);
    ui.setKeyCodeText(c.key);
    ui.setStrengthText(Text(StrengthItems.at(static_cast<std::size_t>(c.strength - 1))));
    Combo1_Change(*s, ui);
    Command1_Click(*s, ui, stages);
    e.completed = s->EncryptCount == 1 && ui.status() == u"完了";
    e.status = toUtf8(ui.status());
    for (const auto& m : ui.messages()) {
        e.status += " / " + toUtf8(m.text);
    }
    e.cipher = ui.boxText(TextBox::Lower);
    return e;
}

// The decrypted text of `cipher` in a new run, or a description of the failure.
std::pair<bool, Text> decrypt(const Text& cipher, const Text& key) {
    FakeUi ui;
    auto s = startedSession(ui.localNow());
    ui.setBoxText(TextBox::Upper, cipher);
    ui.setKeyCodeText(key);
    Command2_Click(*s, ui, CommandStages::standard());
    const bool ok = s->DecryptCount == 1 && ui.status() == u"完了" && ui.messages().empty();
    return {ok, ok ? ui.boxText(TextBox::Lower) : ui.status()};
}

// The file's cases, read once for the parameterised test (none when the file
// cannot be read: GoldenVectors.TheFileIsRead then says why).
std::vector<GoldenCase> goldenCases() {
    try {
        std::vector<std::string> lines;
        return readGoldenFile(lines);
    } catch (const std::exception&) {
        return {};
    }
}

// How a failing case is named in the test's output.
void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << "the case at line " << c.line << " of " << goldenFile();
}

class GoldenVector : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenVector, EncryptsToItsCiphertextAndBack) {
    const GoldenCase& c = GetParam();
    const Encrypted e = encrypt(c);
    ASSERT_TRUE(e.completed) << e.status;
    EXPECT_EQ(escapeValue(e.cipher), escapeValue(c.cipher));
    EXPECT_EQ(e.candidate, c.candidate);
    EXPECT_EQ(e.packed, c.packed);
    const auto [ok, back] = decrypt(c.cipher, c.key);
    ASSERT_TRUE(ok) << toUtf8(back);
    EXPECT_EQ(escapeValue(back), escapeValue(c.plain));
}

INSTANTIATE_TEST_SUITE_P(File, GoldenVector, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             return "line" + std::to_string(param.param.line);
                         });

class GoldenVectors : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    std::vector<GoldenCase> cases = readGoldenFile(lines);
};

TEST_F(GoldenVectors, TheFileIsRead) {
    EXPECT_FALSE(cases.empty());
    EXPECT_EQ(cases.size(), goldenCases().size());
}

// Writes the outputs anew when KORIMARU_GOLDEN_WRITE is 1, keeping the file's
// inputs and comments. Each new ciphertext must decrypt in a new run before
// anything is written; the file is replaced as a whole.
TEST_F(GoldenVectors, WriteWhenAsked) {
    const char* write = std::getenv("KORIMARU_GOLDEN_WRITE");
    if (write == nullptr || std::string(write) != "1") {
        GTEST_SKIP() << "set KORIMARU_GOLDEN_WRITE=1 to write " << goldenFile();
    }
    std::map<int, Encrypted> written;
    for (const GoldenCase& c : cases) {
        const Encrypted e = encrypt(c);
        ASSERT_TRUE(e.completed) << "line " << c.line << ": " << e.status;
        const auto [ok, back] = decrypt(e.cipher, c.key);
        ASSERT_TRUE(ok && back == c.plain) << "line " << c.line << ": " << toUtf8(back);
        written[c.line] = e;
    }
    std::ostringstream out;
    std::optional<int> block;
    const auto closeBlock = [&] {
        if (block) {
            const Encrypted& e = written.at(*block);
            out << "Candidate = " << e.candidate << "\nPacked = " << e.packed
                << "\nCipher = " << escapeValue(e.cipher) << "\n";
            block.reset();
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const int number = static_cast<int>(i) + 1;
        if (l.empty()) {
            closeBlock();
            out << "\n";
            continue;
        }
        if (l.rfind("Candidate = ", 0) == 0 || l.rfind("Packed = ", 0) == 0 ||
            l.rfind("Cipher = ", 0) == 0) {
            continue;
        }
        if (l[0] != '#' && !block) {
            block = number;
        }
        out << l << "\n";
    }
    closeBlock();
    const std::string temporary = goldenFile() + ".new";
    {
        std::ofstream file(temporary);
        file << out.str();
        ASSERT_TRUE(file.good()) << "cannot write " << temporary;
    }
    ASSERT_EQ(std::rename(temporary.c_str(), goldenFile().c_str()), 0);
    GTEST_SKIP() << "wrote " << goldenFile();
}

// The cases cover what the format has: every strength, the three candidates,
// packed and unpacked texts, the shortest and the longest key codes, texts
// with an expiry header.
TEST_F(GoldenVectors, TheCasesCoverTheFormat) {
    std::set<int> strengths;
    std::set<std::string> candidates;
    std::set<std::string> packed;
    std::set<int32_t> keyLengths;
    bool expiry = false;
    for (const GoldenCase& c : cases) {
        strengths.insert(c.strength);
        candidates.insert(c.candidate);
        packed.insert(c.packed);
        keyLengths.insert(len(c.key));
        expiry = expiry || c.expiry.has_value();
    }
    EXPECT_EQ(strengths, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(candidates, (std::set<std::string>{"counted", "plain", "reversed"}));
    EXPECT_EQ(packed, (std::set<std::string>{"no", "yes"}));
    EXPECT_TRUE(keyLengths.contains(7) && keyLengths.contains(38));
    EXPECT_TRUE(expiry);
}

} // namespace
} // namespace korimaru::testing
