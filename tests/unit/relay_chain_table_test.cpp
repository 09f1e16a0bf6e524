// Every relay chain of the program against korimaru's table of chains: its
// name, number of links, kind (plain, reversing at which two links, jump), the
// head that enters it, the worker at its bottom, and the callers that enter the
// head; and every worker reached only through its chain, except where the table
// allows a direct call too.
//
// The chains are listed from the sources themselves (SourceScan.h), not from a
// registry the chains would have to join: a chain constant kept file-local, a
// head called through a stage table or a function pointer, and a core calling
// a worker past its chain are all seen. The sources are read from the tree's
// src folder, wherever the tests run.
//
// Callers are compared function by function: a site of a head or a worker is
// traced back, within the code unit that holds it (the commands with their
// stage table CommandStages and the key-digest step in key/KeyDigest.cpp, the
// files of cipher/encode/ and cipher/decode/, and so on: kCodeUnits), to the
// callers of the table that reach it (CallerTrace).

#include "SourceScan.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::SourceFile;

// ---- The table of chains ----------------------------------------------------

enum class Kind { Plain, Reversing, Jump };
// What the bottom link hands up: the worker's text, the text of a pass
// driver's result (the drivers return Text here: the variant has nothing else
// to carry), or the decimal text of a 16-bit integer.
enum class Bottom { Text, DriverText, Int16Text };

struct ChainRow {
    std::string chain;
    std::string head;
    int links; // jump chains: relays from the head to the worker, shared tail included
    Kind kind;
    int firstReversing = 0; // counted from the head (the core chains' head and bottom link)
    int secondReversing = 0;
    Bottom bottom = Bottom::Text;
    std::string worker;
    std::vector<std::string> callers;       // the functions that enter the head
    std::vector<std::string> directCallers; // functions that may also call the worker directly
    // The callers that reach the head from more than one site, with their
    // number of sites (every other caller: one).
    std::map<std::string, int> manySites = {};
};

const std::vector<std::string> kEncryptCommand = {"Command1_Click"};
const std::vector<std::string> kDecryptCommand = {"Command2_Click", "DecryptRetry"};
const std::vector<std::string> kAllCommands = {"Command1_Click", "Command2_Click", "DecryptRetry"};

ChainRow plain(std::string worker, int links, std::vector<std::string> callers,
               std::vector<std::string> direct = {}) {
    return ChainRow{"Relay" + worker + "Chain",
                    "Relay" + worker,
                    links,
                    Kind::Plain,
                    0,
                    0,
                    Bottom::Text,
                    worker,
                    std::move(callers),
                    std::move(direct)};
}

ChainRow reversing(std::string worker, int links, int first, int second,
                   std::vector<std::string> callers, std::vector<std::string> direct = {}) {
    ChainRow row = plain(std::move(worker), links, std::move(callers), std::move(direct));
    row.kind = Kind::Reversing;
    row.firstReversing = first;
    row.secondReversing = second;
    return row;
}

// A jump chain into the key-code setup, named after its head.
ChainRow jump(const std::string& name, int relays, std::vector<std::string> callers) {
    ChainRow row = plain(name, relays, std::move(callers));
    row.kind = Kind::Jump;
    row.worker = "SetKeyCode";
    return row;
}

ChainRow withBottom(ChainRow row, Bottom bottom) {
    row.bottom = bottom;
    return row;
}

ChainRow withSites(ChainRow row, std::map<std::string, int> manySites) {
    row.manySites = std::move(manySites);
    return row;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ChainRow>& chainTable() {
    static const std::vector<ChainRow> rows = {
        // The core relay chains: 1,000 links, the head and the bottom link
        // reversing.
        reversing("EncodeText", 1000, 1, 1000, kEncryptCommand),
        reversing("DecodeText", 1000, 1, 1000, kDecryptCommand),

        // The worker relay chains of the commands and the encrypt pass driver.
        plain("LongDigitPool", 19, kAllCommands),
        withBottom(plain("EncryptPasses", 19, kEncryptCommand), Bottom::DriverText),
        withBottom(plain("DecryptPasses", 19, kDecryptCommand), Bottom::DriverText),
        plain("ShuffleRounds5", 19, {"EncryptPasses"}),
        plain("CodesToKanji1", 19, kEncryptCommand),
        plain("CodesToKanji2", 19, kEncryptCommand),
        plain("KanjiToCodes1", 19, kDecryptCommand),
        plain("KanjiToCodes2", 19, kDecryptCommand),
        // ... of the key-code setup.
        plain("KeyNumberA", 19, {"SetKeyCode"}),
        plain("KeyNumberB", 19, {"SetKeyCode"}),
        withBottom(plain("KeyChecksum", 19, {"SetKeyCode"}), Bottom::Int16Text),
        plain("WalkDigitShift", 19, {"SetKeyCode"}),
        plain("TwoDigitCodes", 19, {"SetKeyCode"}),
        plain("KeyPiecesB", 19, {"SetKeyCode"}),
        // ... of the encrypt core.
        plain("RunLengthEncode", 199, {"EncodeText"}),
        withSites(plain("SubstituteDigits", 199, {"EncodeText"}, {"PipeLengthModChain"}),
                  {{"EncodeText", 5}}),
        plain("InsertFormattedGroup", 199, {"EncodeText"}),
        plain("InsertNumberRounds", 19, {"EncodeText"}),
        plain("SubstituteDigitRuns", 19, {"EncodeText"}),
        plain("InsertNumber", 199, {"EncodeText"}),
        // ... of the decrypt core.
        plain("CutWalkBlock", 199, {"DecodeText"}),
        withSites(plain("UnsubstituteDigits", 199, {"DecodeText"}), {{"DecodeText", 8}}),
        plain("WalkTransposeRounds3", 199, {"DecodeText"}),
        plain("WalkTransposeRounds2", 199, {"DecodeText"}),
        plain("UnsubstituteDigitRuns", 199, {"DecodeText"}),
        plain("UndoInsertNumberRounds", 199, {"DecodeText"}),
        plain("UndoInsertFormattedGroup", 199, {"DecodeText"}),
        plain("WalkDigitSubst1", 199, {"DecodeText"}, {"PipeLengthModChain"}),
        plain("StripWalkMarker", 199, {"DecodeText"}),
        // ... of the key-code transpositions.
        withSites(plain("KeyTranspose1", 19, {"EncodeText"}, {"KeyTransposeRounds"}),
                  {{"EncodeText", 4}}),
        withSites(plain("KeyUntranspose1", 19, {"DecodeText", "KeyUntransposeRounds"}),
                  {{"DecodeText", 4}}),
        withSites(plain("KeyTranspose2", 19,
                        plus(kEncryptCommand, {"EncodeText", "KeyTransposeRounds"}),
                        {"KeyTransposeMix1", "KeyTransposeMix2"}),
                  {{"EncodeText", 3}}),
        withSites(plain("KeyUntranspose2", 19, {"DecodeText"},
                        plus(kDecryptCommand,
                             {"KeyUntransposeRounds", "KeyUntransposeMix1", "KeyUntransposeMix2"})),
                  {{"DecodeText", 6}}),
        plain("KeyTransposeMix2", 49, {"EncodeText"}),
        plain("KeyUntransposeMix2", 49, {"DecodeText"}),

        // The long relay chains.
        plain("KeyDigitString", 1999, {"EncryptPasses", "DecryptPasses"}),
        plain("PermuteDigits", 999, kDecryptCommand),

        // The reversing relays into the text transforms.
        withSites(reversing("CharsToNumbers", 10, 2, 10, {"EncodeText", "SetKeyCode"}),
                  {{"EncodeText", 5}}),
        reversing("FormatCharNumbers", 10, 1, 10, {"SetKeyCode"}),
        withSites(reversing("NumbersToChars", 10, 1, 10, {"DecodeText"}), {{"DecodeText", 8}}),
        withSites(reversing("MergeTwoStreams", 10, 1, 10,
                            plus(kDecryptCommand, {"DecodeText", "DecryptPasses"}),
                            // Every walk selector merges directly.
                            {"KeyUntransposeMix1", "PipeLengthModChain", "PipeInsertMarkerChain",
                             "PipePickFromEndChain", "PipePickFromEndAbsChain"}),
                  {{"DecodeText", 12}, {"DecryptPasses", 2}}),
        withSites(reversing("SplitTwoStreams", 10, 1, 10,
                            plus(kAllCommands, {"EncodeText", "SetKeyCode", "EncryptPasses",
                                                "PipeLengthModChain", "PipeInsertMarkerChain",
                                                "PipePickFromEndChain", "PipePickFromEndAbsChain"}),
                            {"KeyTransposeMix1"}),
                  {{"EncodeText", 9}, {"EncryptPasses", 2}, {"SetKeyCode", 2}}),

        // The jump relays into the key-code setup: 20 and 19 relays, the last
        // two shared (RelaySetKeyCodeTailChain).
        jump("SetKeyCodeEnc", 20, kEncryptCommand),
        jump("SetKeyCodeDec", 19, kDecryptCommand),
    };
    return rows;
}

// The shared tail of the two jump chains, entered from a helper of its own.
const std::string kSharedTail = "RelaySetKeyCodeTailChain";

// Chains of the table whose heads or routing are still being built. Their rows
// are not checked: remove a chain from this list once it is in the code, with
// its callers routed through it.
const std::set<std::string> kPendingChains = {};

// ---- Where the callers live ---------------------------------------------------

// The code unit a source file belongs to; the longest matching prefix wins.
const std::vector<std::pair<std::string, std::string>> kCodeUnits = {
    {"src/commands/", "the commands"},
    // The key-digest step that the three commands run (its header names the
    // pool's relay as a default argument).
    {"src/key/KeyDigest.", "the commands"},
    {"src/cipher/encode/", "the encrypt core"},
    {"src/cipher/decode/", "the decrypt core"},
    {"src/key/SetKeyCode.cpp", "the key-code setup"},
    {"src/key/KeySetupPasses.cpp", "the key-code setup"},
    {"src/key/KeySetupParameters.cpp", "the key-code setup"},
    {"src/cipher/passes/PassDrivers.cpp", "the pass drivers"},
    {"src/output/KeyTransposeComposite.cpp", "the composite key-code transpositions"},
    {"src/transforms/selectors/", "the walk selectors"},
};

std::string unitOfFile(const std::string& path) {
    std::string best;
    std::size_t bestLength = 0;
    for (const auto& [prefix, unit] : kCodeUnits) {
        if (path.rfind(prefix, 0) == 0 && prefix.size() > bestLength) {
            best = unit;
            bestLength = prefix.size();
        }
    }
    return best.empty() ? "(no unit: " + path + ")" : best;
}

// Callers with their numbers of sites, as "{A: 1, B: 2}".
std::string countsText(const std::map<std::string, int>& counts) {
    std::string out;
    for (const auto& [caller, count] : counts) {
        out += (out.empty() ? "" : ", ") + caller + ": " + std::to_string(count);
    }
    return "{" + out + "}";
}

std::string joined(const std::set<std::string>& items) {
    std::string out;
    for (const auto& i : items) {
        out += (out.empty() ? "" : ", ") + i;
    }
    return "{" + out + "}";
}

// ---- What the code holds ------------------------------------------------------

struct CodeChain {
    std::string name;
    std::string where;
    bool jump = false;
    int links = 0;
    int firstReversing = 0;
    int secondReversing = 0;
};

// A place in the sources: a token of one file.
struct Site {
    const SourceFile* file;
    std::ptrdiff_t token;
    std::string where() const {
        return file->path() + ":" + std::to_string(file->at(token).line) +
               (file->functionOf(token).empty() ? "" : " (" + file->functionOf(token) + ")");
    }
};

// The whole number of the literal at token `i` of `f`, when that literal is the
// whole argument (the next token closes or separates it); nothing for an
// expression such as `19 - 1` or a named constant, whose value the scan cannot
// know.
std::optional<int> literalAt(const SourceFile& f, std::ptrdiff_t i) {
    const std::string& next = f.at(i + 1).text;
    if (next != ")" && next != "," && next != "}") {
        return std::nullopt;
    }
    std::string digits;
    for (char c : f.at(i).text) {
        if (c == '\'') {
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digits += c;
    }
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

class Sources {
public:
    // The program's sources, read from src (nothing when it is not there).
    Sources() : Sources(readProgramSources()) {}
    explicit Sources(std::vector<SourceFile> files) : files_(std::move(files)) {
        for (const auto& f : files_) {
            if (isEngine(f)) {
                continue;
            }
            readChains(f);
        }
    }

    const std::vector<SourceFile>& files() const { return files_; }
    const std::map<std::string, CodeChain>& chains() const { return chains_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // Every place that names `name` without declaring it.
    std::vector<Site> uses(const std::string& name) const {
        std::vector<Site> sites;
        for (const auto& f : files_) {
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
                if (f.at(i).text == name && !f.declaresAt(i) && f.at(i - 1).text != "." &&
                    f.at(i - 1).text != "->") {
                    sites.push_back({&f, i});
                }
            }
        }
        return sites;
    }

    // The places where `name` is declared, with the token in front of it (the
    // return type).
    std::vector<std::pair<Site, std::string>> declarations(const std::string& name) const {
        std::vector<std::pair<Site, std::string>> found;
        for (const auto& f : files_) {
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
                if (f.at(i).text == name && f.declaresAt(i) && f.at(i - 1).text != "::") {
                    found.push_back({{&f, i}, f.at(i - 1).text});
                }
            }
        }
        return found;
    }

    // The calls of relay() and jumpRelay() that run `chain`.
    std::vector<Site> runsOf(const std::string& chain) const {
        std::vector<Site> sites;
        for (const auto& f : files_) {
            if (isEngine(f)) {
                continue;
            }
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
                if ((f.at(i).text == "relay" || f.at(i).text == "jumpRelay") &&
                    f.at(i + 1).text == "(" && f.at(i + 2).text == chain) {
                    sites.push_back({&f, i});
                }
            }
        }
        return sites;
    }

    // The names called in the body of function `function` of `file`.
    std::set<std::string> calledIn(const SourceFile& file, const std::string& function) const {
        std::set<std::string> called;
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(file.tokens().size()); ++i) {
            if (file.functionOf(i) == function && SourceFile::isIdentifier(file.at(i).text) &&
                file.at(i + 1).text == "(") {
                called.insert(file.at(i).text);
            }
        }
        return called;
    }

private:
    static bool isEngine(const SourceFile& f) {
        return f.path() == "src/runtime/Relay.h" || f.path() == "src/runtime/Relay.cpp";
    }

    static std::vector<SourceFile> readProgramSources() {
        const auto root = std::filesystem::path(KORIMARU_TESTS_DIR).parent_path() / "src";
        return std::filesystem::is_directory(root) ? testing::scanSources(root)
                                                   : std::vector<SourceFile>{};
    }

    void readChains(const SourceFile& f) {
        const auto& t = f.tokens();
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(t.size()); ++i) {
            const std::string& tok = f.at(i).text;
            const std::string where = f.path() + ":" + std::to_string(f.at(i).line);
            // Reported once: the scan goes on past the shape.
            const auto notLiteral = [&] {
                problems_.push_back(where + ": " + f.at(i + 1).text +
                                    ": a chain whose shape is not a literal");
                i += 4;
            };
            if (tok == "RelayChain" && SourceFile::isIdentifier(f.at(i + 1).text) &&
                f.at(i + 2).text == "=") {
                // RelayChain Name = RelayChain::plain(N) / ::reversing(N, a, b)
                CodeChain c{f.at(i + 1).text, where};
                const std::string form = f.at(i + 5).text;
                if (f.at(i + 3).text != "RelayChain" || f.at(i + 4).text != "::" ||
                    f.at(i + 6).text != "(" || (form != "plain" && form != "reversing")) {
                    notLiteral();
                    continue;
                }
                const auto links = literalAt(f, i + 7);
                const auto first = form == "reversing" ? literalAt(f, i + 9) : 0;
                const auto second = form == "reversing" ? literalAt(f, i + 11) : 0;
                if (!links || !first || !second) {
                    notLiteral();
                    continue;
                }
                c.links = *links;
                c.firstReversing = std::min(*first, *second);
                c.secondReversing = std::max(*first, *second);
                add(c);
                i += 7;
            } else if (tok == "JumpRelayChain" && SourceFile::isIdentifier(f.at(i + 1).text) &&
                       (f.at(i + 2).text == "{" || f.at(i + 2).text == "(")) {
                const auto relays = literalAt(f, i + 3);
                if (!relays) {
                    notLiteral();
                    continue;
                }
                add(CodeChain{f.at(i + 1).text, where, true, *relays});
                i += 3;
            } else if (tok == "RelayChain" && f.at(i + 1).text == "::") {
                problems_.push_back(where + ": a chain shape without a name of its own");
            } else if ((tok == "relay" || tok == "jumpRelay") && f.at(i + 1).text == "(" &&
                       f.at(i - 1).text != "." && !f.declaresAt(i) && f.at(i + 3).text == ",") {
                runs_.push_back({f.at(i + 2).text, where});
            }
        }
    }

    void add(const CodeChain& c) {
        const auto [it, added] = chains_.emplace(c.name, c);
        if (!added) {
            problems_.push_back(c.where + ": " + c.name + " is declared again (first at " +
                                it->second.where + ")");
        }
    }

public:
    // Every relay() or jumpRelay() call that runs something else than a named
    // chain of the code.
    std::vector<std::string> runsOfNoChain() const {
        std::vector<std::string> out;
        for (const auto& [chain, where] : runs_) {
            if (!chains_.contains(chain)) {
                out.push_back(where + ": runs " + chain + ", which is no named chain");
            }
        }
        return out;
    }

private:
    std::vector<SourceFile> files_;
    std::map<std::string, CodeChain> chains_;
    std::vector<std::pair<std::string, std::string>> runs_;
    std::vector<std::string> problems_;
};

const Sources& sources() {
    static const Sources s;
    return s;
}

bool pending(const ChainRow& row) {
    return kPendingChains.contains(row.chain);
}

// The one function that runs `chain`, or nothing (with a failure) when none or
// several do.
std::optional<Site> runnerOf(const std::string& chain) {
    const auto runs = sources().runsOf(chain);
    if (runs.size() != 1) {
        ADD_FAILURE() << chain << " is run from " << runs.size() << " places";
        return std::nullopt;
    }
    return runs.front();
}

// ---- Which of the table's callers stand behind a site ---------------------------
//
// A site seldom lies in a caller of the table itself: the commands reach their
// stages through the stage table (CommandStages::standard() puts a head into a
// member, EncryptRun::run calls st_.encodeText), the cores and the composite
// transpositions through helpers and constant tables of stages, and the walk
// selectors through constant tables of steps that one switch dispatches. So a
// site is traced back within its code unit, through whatever names the piece
// of code it lies in (a function, a namespace-scope constant, a member of the
// stage table, an arm `case Step::Merge:` of a switch), to every caller of the
// table that reaches it; the trace stops at a caller.

// Functions of a code unit that no caller of the table runs, and so enter
// a head for nobody: the whole key digest in one call, for the tests.
const std::set<std::string> kRunByNoCaller = {"keyDigest"};

// The table's callers by the name their function has in the code.
std::string codeNameOf(const std::string& caller) {
    static const std::map<std::string, std::string> renamed = {
        {"PipeLengthModChain", "PipeLengthMod"},
        {"PipeInsertMarkerChain", "PipeInsertMarker"},
        {"PipePickFromEndChain", "PipePickFromEnd"},
        {"PipePickFromEndAbsChain", "PipePickFromEndAbs"},
    };
    const auto it = renamed.find(caller);
    return it == renamed.end() ? caller : it->second;
}

std::string lastPart(const std::string& name) {
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

class CallerTrace {
public:
    // A piece of code: its file and its name (a function as SourceScan names
    // it, a constant, "CommandStages." and a member, or an enumerator after
    // `case`).
    using Piece = std::pair<const SourceFile*, std::string>;

    explicit CallerTrace(const Sources& sources) {
        std::set<std::string> callerNames;
        for (const auto& row : chainTable()) {
            for (const auto& c : plus(row.callers, row.directCallers)) {
                callerNames.insert(codeNameOf(c));
            }
        }
        callers_ = callerNames;
        for (const auto& f : sources.files()) {
            if (unitOfFile(f.path()).starts_with("(")) {
                continue;
            }
            files_.push_back(&f);
            std::vector<std::string>& owners = owners_[&f];
            owners.resize(f.tokens().size());
            const std::vector<std::string> members = stageMembers(f);
            for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
                owners[static_cast<std::size_t>(i)] = ownerAt(f, i, members);
                const std::string& o = owners[static_cast<std::size_t>(i)];
                if (!o.empty()) {
                    byName_[keyOf(o)].insert({&f, o});
                }
            }
        }
        for (const SourceFile* f : files_) {
            readReferences(*f);
        }
    }

    // The table's callers behind the site, by their code names; "(none)" when
    // no caller reaches it, "(no unit: path)" when it lies outside every unit.
    std::set<std::string> callersOf(const Site& site) const {
        const auto owners = owners_.find(site.file);
        if (owners == owners_.end()) {
            return {unitOfFile(site.file->path())};
        }
        std::set<std::string> found;
        std::set<Piece> seen;
        std::vector<Piece> todo = {
            {site.file, owners->second[static_cast<std::size_t>(site.token)]}};
        while (!todo.empty()) {
            const Piece p = todo.back();
            todo.pop_back();
            if (p.second.empty() || !seen.insert(p).second) {
                continue;
            }
            if (callers_.contains(lastPart(p.second))) {
                found.insert(lastPart(p.second));
                continue;
            }
            if (kRunByNoCaller.contains(p.second)) {
                found.insert("(no caller: " + p.second + ")");
                continue;
            }
            if (const auto r = referrers_.find(p); r != referrers_.end()) {
                todo.insert(todo.end(), r->second.begin(), r->second.end());
            }
        }
        if (found.empty()) {
            found.insert("(none)");
        }
        return found;
    }

private:
    // The piece of code token `i` belongs to.
    static std::string ownerAt(const SourceFile& f, std::ptrdiff_t i,
                               const std::vector<std::string>& members) {
        const std::string& function = f.functionOf(i);
        if (function.empty()) {
            if (std::string declared = defaultArgumentOf(f, i); !declared.empty()) {
                return declared;
            }
            return constantAt(f, i);
        }
        if (const std::string& member = members[static_cast<std::size_t>(i)]; !member.empty()) {
            return "CommandStages." + member;
        }
        if (const std::string arm = caseArmAt(f, i); !arm.empty()) {
            return arm;
        }
        return function;
    }

    // The function whose declaration gives token `i` in a default argument
    // (`void f(const Source& source = RelayHead);`): every call that leaves
    // the argument out enters what it names, so it is a use in that function.
    static std::string defaultArgumentOf(const SourceFile& f, std::ptrdiff_t i) {
        bool defaulted = false;
        for (std::ptrdiff_t p = i - 1; p >= 0; --p) {
            const std::string& t = f.at(p).text;
            if ((t == ")" || t == "}" || t == "]" || t == ">") && f.partner(p) >= 0) {
                p = f.partner(p);
            } else if (t == "=") {
                defaulted = true;
            } else if (t == "(") {
                return defaulted && f.declaresAt(p - 1) ? f.at(p - 1).text : "";
            } else if ((t == "," && !defaulted) || t == ";" || t == "{" || t == "}" || t == "[") {
                return {};
            }
        }
        return {};
    }

    // The namespace-scope constant whose initializer holds token `i`.
    static std::string constantAt(const SourceFile& f, std::ptrdiff_t i) {
        for (std::ptrdiff_t p = i - 1; p >= 0; --p) {
            const std::string& t = f.at(p).text;
            if ((t == ")" || t == "}" || t == "]") && f.partner(p) >= 0) {
                p = f.partner(p);
            } else if (t == "=") {
                std::ptrdiff_t name = p - 1;
                if (f.at(name).text == "]" && f.partner(name) >= 1) {
                    name = f.partner(name) - 1; // kSteps[] = ...
                }
                return SourceFile::isIdentifier(f.at(name).text) ? f.at(name).text : "";
            } else if (t == ";" || (t == "{" && f.at(p - 1).text == "namespace") ||
                       (t == "{" && f.at(p - 2).text == "namespace")) {
                return {};
            }
        }
        return {};
    }

    // For the tokens of CommandStages::standard(): the member of the stage
    // table whose assignment `st.member = ...;` holds each, or nothing.
    static std::vector<std::string> stageMembers(const SourceFile& f) {
        std::vector<std::string> members(f.tokens().size());
        const auto n = static_cast<std::ptrdiff_t>(f.tokens().size());
        std::ptrdiff_t body = 1;
        while (body < n && f.functionOf(body) != "CommandStages::standard") {
            ++body;
        }
        if (body >= n || f.partner(body - 1) < 0) {
            return members;
        }
        const std::ptrdiff_t end = f.partner(body - 1);
        for (std::ptrdiff_t start = body; start < end;) {
            std::ptrdiff_t p = start;
            while (p < end && f.at(p).text != ";") {
                const std::string& t = f.at(p).text;
                p = (t == "(" || t == "{" || t == "[") && f.partner(p) > p ? f.partner(p) + 1
                                                                           : p + 1;
            }
            if (f.at(start).text == "st" && f.at(start + 1).text == "." &&
                f.at(start + 3).text == "=") {
                for (std::ptrdiff_t k = start; k <= p && k < n; ++k) {
                    members[static_cast<std::size_t>(k)] = f.at(start + 2).text;
                }
            }
            start = p + 1;
        }
        return members;
    }

    // The enumerator of the arm `case Enum::Value:` of a switch that holds
    // token `i`, as "Enum::Value".
    static std::string caseArmAt(const SourceFile& f, std::ptrdiff_t i) {
        for (std::ptrdiff_t p = i - 1; p >= 0; --p) {
            const std::string& t = f.at(p).text;
            if ((t == ")" || t == "}" || t == "]") && f.partner(p) >= 0) {
                p = f.partner(p);
            } else if (t == "{") {
                const std::ptrdiff_t close = p - 1;
                if (f.at(close).text == ")" && f.partner(close) >= 1 &&
                    f.at(f.partner(close) - 1).text == "switch") {
                    return {}; // the switch's own body, before any case
                }
                if (f.functionOf(p).empty() || f.functionOf(p - 1).empty()) {
                    return {};
                }
            } else if (t == "case") {
                if (f.at(p + 2).text == "::") {
                    return f.at(p + 1).text + "::" + f.at(p + 3).text;
                }
                return SourceFile::isIdentifier(f.at(p + 1).text) ? f.at(p + 1).text : "";
            } else if (t == "default") {
                return {};
            }
        }
        return {};
    }

    // Who names each piece: every identifier of a unit's file that names a
    // piece of the same unit (a piece of its own file first) is a reference
    // from the piece it lies in.
    void readReferences(const SourceFile& f) {
        const std::string unit = unitOfFile(f.path());
        const auto& owners = owners_.at(&f);
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
            const std::string& from = owners[static_cast<std::size_t>(i)];
            const std::string& name = f.at(i).text;
            if (from.empty() || !SourceFile::isIdentifier(name) || f.declaresAt(i)) {
                continue;
            }
            // A member of the stage table, an enumerator, or a name.
            std::string target = name;
            const std::string& before = f.at(i - 1).text;
            const std::string& object = f.at(i - 2).text;
            if ((before == "." || before == "->") &&
                (object == "st" || object == "st_" || object == "stages")) {
                target = "CommandStages." + name;
            } else if (before == "::" && hasPiece(object + "::" + name)) {
                target = object + "::" + name;
            }
            const auto named = byName_.find(keyOf(target));
            if (named == byName_.end()) {
                continue;
            }
            std::vector<Piece> inFile;
            std::vector<Piece> inUnit;
            for (const Piece& p : named->second) {
                // EncryptRun::run answers to run.
                if (p.second != target && lastPart(p.second) != target) {
                    continue;
                }
                if (p.first == &f) {
                    inFile.push_back(p);
                } else if (unitOfFile(p.first->path()) == unit) {
                    inUnit.push_back(p);
                }
            }
            for (const Piece& p : inFile.empty() ? inUnit : inFile) {
                if (p.second != from) {
                    referrers_[p].insert({&f, from});
                }
            }
        }
    }

    // Pieces are found by the last part of their name (a member of the stage
    // table by its whole name).
    static std::string keyOf(const std::string& name) {
        return name.starts_with("CommandStages.") ? name : lastPart(name);
    }
    bool hasPiece(const std::string& name) const {
        const auto named = byName_.find(keyOf(name));
        if (named == byName_.end()) {
            return false;
        }
        return std::any_of(named->second.begin(), named->second.end(),
                           [&](const Piece& p) { return p.second == name; });
    }

    std::set<std::string> callers_;
    std::vector<const SourceFile*> files_;
    std::map<const SourceFile*, std::vector<std::string>> owners_;
    std::map<std::string, std::set<Piece>> byName_;
    std::map<Piece, std::set<Piece>> referrers_;
};

const CallerTrace& trace() {
    static const CallerTrace t(sources());
    return t;
}

std::set<std::string> codeNames(const std::vector<std::string>& callers) {
    std::set<std::string> names;
    for (const auto& c : callers) {
        names.insert(codeNameOf(c));
    }
    return names;
}

// ---- The scanner reads what the checks rely on ----------------------------------

TEST(SourceScan, FindsFunctionsDeclarationsAndUsesPastCommentsAndLiterals) {
    const SourceFile f("x.cpp", R"x(#include "a/Relay.h"
namespace korimaru {
namespace {
// RelayHidden(s) in a comment
constexpr std::array<Step, 2> kSteps = {&Worker, &Other};
struct Holder {
    Text member(const Text& t) const { return Worker(t); }
};
} // namespace
Text RelayWorker(Session& s, const Text& text) {
    const char* quoted = "Worker(";
    return relay(RelayWorkerChain, text, [&](const Text& t) { return Worker(s, t); });
}
auto runLink(int k) -> decltype(bottom(k)) { return Worker(k); }
CommandStages CommandStages::standard() { st.f = &RelayWorker; }
}
)x");
    std::map<std::string, std::vector<std::string>> usesOfWorker; // function -> uses
    int declarations = 0;
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(f.tokens().size()); ++i) {
        EXPECT_NE(f.at(i).text, "RelayHidden");
        EXPECT_NE(f.at(i).text, "include");
        if (f.at(i).text == "Worker") {
            usesOfWorker[f.functionOf(i)].push_back(std::to_string(f.at(i).line));
        }
        if (f.at(i).text == "RelayWorker" && f.declaresAt(i)) {
            ++declarations;
        }
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"", {"5"}}, {"member", {"7"}}, {"RelayWorker", {"12"}}, {"runLink", {"14"}}};
    EXPECT_EQ(usesOfWorker, expected);
    EXPECT_EQ(declarations, 1);
}

TEST(SourceScan, ReadsAChainShapeOnlyFromLiterals) {
    const Sources read({SourceFile("src/x/Chains.h", R"x(
inline constexpr RelayChain RelayGoodChain = RelayChain::reversing(1'000, 1000, 1);
inline constexpr JumpRelayChain RelayJumpChain{18};
inline constexpr RelayChain RelaySumChain = RelayChain::plain(19 - 1);
inline constexpr RelayChain RelayNamedChain = RelayChain::plain(kLinks);
inline constexpr RelayChain RelayLateChain = RelayChain::reversing(10, 1, 10 - 0);
inline constexpr RelayChain RelayHugeChain = RelayChain::plain(99999999999);
inline constexpr JumpRelayChain RelayNamedJumpChain{kRelays};
)x")});
    std::map<std::string, std::vector<int>> shapes;
    for (const auto& [name, c] : read.chains()) {
        shapes[name] = {c.jump, c.links, c.firstReversing, c.secondReversing};
    }
    const std::map<std::string, std::vector<int>> expected = {
        {"RelayGoodChain", {0, 1000, 1, 1000}}, {"RelayJumpChain", {1, 18, 0, 0}}};
    EXPECT_EQ(shapes, expected);
    std::string problems;
    for (const auto& p : read.problems()) {
        problems += p + "\n";
    }
    for (const char* name : {"RelaySumChain", "RelayNamedChain", "RelayLateChain", "RelayHugeChain",
                             "RelayNamedJumpChain"}) {
        EXPECT_NE(problems.find(std::string(name) + ": a chain whose shape is not a literal"),
                  std::string::npos)
            << name << " not reported in:\n"
            << problems;
    }
    EXPECT_EQ(read.problems().size(), 5u) << problems;
}

// The trace follows the stage table from its member to the commands that call
// it, a helper of another file of the unit (entered through a default argument
// of its declaration), a constant table of steps and a switch arm, and stops
// at the first caller of the table.
TEST(CallerTrace, FollowsStageTablesConstantTablesAndSwitchArms) {
    const Sources read({
        SourceFile("src/commands/CommandStages.cpp", R"x(
CommandStages CommandStages::standard() {
    CommandStages st;
    st.encodeText = &RelayEncodeText;
    st.digestPoolAndKeyFive = [](Session& s, UiPort&, const Text& key) {
        digestKeyFive(s, key);
        digestPool(s);
    };
    return st;
}
)x"),
        SourceFile("src/commands/EncryptCommand.cpp", R"x(
void EncryptRun::run() {
    st_.digestPoolAndKeyFive(s_, ui_, key);
    working = st_.encodeText(s_, ui_, working);
}
void Command1_Click(Session& s, UiPort& ui, const CommandStages& stages) {
    EncryptRun run(s, ui, stages);
    run.run();
}
)x"),
        SourceFile("src/commands/DecryptCommand.cpp", R"x(
std::optional<Text> DecryptRun::road(bool firstAttempt) {
    st_.digestPoolAndKeyFive(s_, ui_, key);
}
RoadEnd DecryptRun::DecryptRetry() { return road(false); }
void DecryptRun::run() { road(true); }
void Command2_Click(Session& s, UiPort& ui, const CommandStages& stages) {
    DecryptRun run(s, ui, stages);
    run.run();
}
)x"),
        SourceFile("src/key/KeyDigest.h", R"x(
using PoolSource = std::function<Text(const Text&)>;
void digestPool(Session& s, int rounds = 2, const PoolSource& pool = RelayLongDigitPool);
)x"),
        SourceFile("src/key/KeyDigest.cpp", R"x(
void digestPool(Session& s, int, const PoolSource& source) { s.PoolDigits = source(s.PoolDigits); }
)x"),
        SourceFile("src/transforms/selectors/WalkSelectors.cpp", R"x(
enum class Step : uint8_t { Split, Merge };
Text applyStep(Session& s, UiPort& ui, const Text& text, Step step) {
    switch (step) {
    case Step::Split:
        return RelaySplitTwoStreams(s, ui, text);
    case Step::Merge:
        return MergeTwoStreams(s, ui, text);
    }
    return text;
}
constexpr Step kSplit[] = {Step::Split};
constexpr Step kMerge[] = {Step::Merge};
constexpr std::array<Link, 2> kSplitOnly = {kSplit, kSplit};
constexpr std::array<Link, 2> kBoth = {kSplit, kMerge};
Text PipeInsertMarker(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kBoth), 0, text);
}
Text PipePickFromEnd(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kSplitOnly), 0, text);
}
)x"),
    });
    const CallerTrace traced(read);
    const auto callersOfUse = [&](const std::string& name) {
        std::set<std::string> callers;
        for (const Site& use : read.uses(name)) {
            for (const auto& c : traced.callersOf(use)) {
                callers.insert(c);
            }
        }
        return joined(callers);
    };
    EXPECT_EQ(callersOfUse("RelayEncodeText"), "{Command1_Click}");
    EXPECT_EQ(callersOfUse("RelayLongDigitPool"), "{Command1_Click, Command2_Click, DecryptRetry}");
    EXPECT_EQ(callersOfUse("MergeTwoStreams"), "{PipeInsertMarker}");
    EXPECT_EQ(callersOfUse("RelaySplitTwoStreams"), "{PipeInsertMarker, PipePickFromEnd}");
}

// ---- The checks -------------------------------------------------------------------

// Every check first makes sure the sources were found: with no chains read
// there would be nothing to compare and every loop below would pass empty.
class RelayChainTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sources().chains().empty())
            << "no relay chain found under " KORIMARU_TESTS_DIR "/../src";
    }
};

TEST_F(RelayChainTable, TheCodeAndTheTableHoldTheSameChains) {
    const auto& code = sources().chains();
    std::set<std::string> inTable = {kSharedTail};
    for (const auto& row : chainTable()) {
        inTable.insert(row.chain);
        if (!code.contains(row.chain) && !pending(row)) {
            ADD_FAILURE() << row.chain << " is not in the code";
        }
    }
    for (const auto& [name, chain] : code) {
        EXPECT_TRUE(inTable.contains(name)) << chain.where << ": " << name << " is in no table";
    }
    for (const auto& problem : sources().problems()) {
        ADD_FAILURE() << problem;
    }
    for (const auto& problem : sources().runsOfNoChain()) {
        ADD_FAILURE() << problem;
    }
    std::string landed;
    for (const auto& chain : kPendingChains) {
        if (code.contains(chain)) {
            landed += " " + chain;
        }
    }
    if (!landed.empty()) {
        std::cout << "Pending chains now declared in the code (check their rows by removing them "
                     "from kPendingChains once their callers use them):"
                  << landed << "\n";
    }
}

TEST_F(RelayChainTable, EveryChainHasItsLengthAndKind) {
    const auto& code = sources().chains();
    for (const auto& row : chainTable()) {
        const auto it = code.find(row.chain);
        if (pending(row) || it == code.end()) {
            continue;
        }
        const CodeChain& c = it->second;
        SCOPED_TRACE(c.where + ": " + row.chain);
        if (row.kind == Kind::Jump) {
            ASSERT_TRUE(c.jump);
            ASSERT_TRUE(code.contains(kSharedTail));
            EXPECT_EQ(c.links + code.at(kSharedTail).links, row.links);
            EXPECT_EQ(code.at(kSharedTail).links, 2);
            continue;
        }
        EXPECT_FALSE(c.jump);
        EXPECT_EQ(c.links, row.links);
        EXPECT_EQ(c.firstReversing, row.firstReversing);
        EXPECT_EQ(c.secondReversing, row.secondReversing);
    }
}

TEST_F(RelayChainTable, EachHeadRunsItsChainIntoItsWorker) {
    for (const auto& row : chainTable()) {
        if (pending(row) || !sources().chains().contains(row.chain)) {
            continue;
        }
        SCOPED_TRACE(row.chain);
        const auto run = runnerOf(row.chain);
        if (!run) {
            continue;
        }
        const std::string& runner = run->file->functionOf(run->token);
        EXPECT_EQ(runner, row.head) << run->where();
        std::set<std::string> called = sources().calledIn(*run->file, runner);
        if (row.kind == Kind::Jump) {
            // The head's worker enters the shared tail, whose worker is the setup.
            const auto tail = runnerOf(kSharedTail);
            ASSERT_TRUE(tail.has_value());
            const std::string& tailRunner = tail->file->functionOf(tail->token);
            EXPECT_TRUE(called.contains(tailRunner)) << row.head << " does not enter the tail";
            called = sources().calledIn(*tail->file, tailRunner);
        }
        EXPECT_TRUE(called.contains(row.worker)) << row.head << " does not call " << row.worker;

        // The worker's result type matches the bottom link's conversion.
        const std::string type = row.bottom == Bottom::Int16Text ? "int16_t"
                                 : row.kind == Kind::Jump        ? "void"
                                                                 : "Text";
        const auto declared = sources().declarations(row.worker);
        EXPECT_FALSE(declared.empty()) << row.worker << " is declared nowhere";
        for (const auto& [site, returnType] : declared) {
            EXPECT_EQ(returnType, type) << site.where();
        }
        if (row.bottom == Bottom::Int16Text) {
            EXPECT_TRUE(called.contains("numberText"))
                << row.head << " does not write the integer as decimal text";
        }
    }
}

// Every head is entered by exactly the callers of its row, from as many sites
// as the row says, each site traced back to the callers that reach it: the
// encrypt command entering a decrypt head through the stage table, or the
// decrypt pass driver entering a chain of the encrypt pass driver, fails
// though both lie in one code unit; so does a second call where one belongs.
TEST_F(RelayChainTable, EachHeadIsEnteredByItsCallersOnly) {
    for (const auto& row : chainTable()) {
        if (pending(row) || !sources().chains().contains(row.chain)) {
            continue;
        }
        std::map<std::string, int> sitesPerCaller;
        std::string sites;
        for (const Site& use : sources().uses(row.head)) {
            if (use.file->functionOf(use.token) == row.head) {
                continue;
            }
            const std::set<std::string> callers = trace().callersOf(use);
            for (const auto& c : callers) {
                if (!c.starts_with("(no caller")) {
                    ++sitesPerCaller[c];
                }
            }
            sites += "\n  " + use.where() + " <- " + joined(callers);
        }
        std::map<std::string, int> expected;
        for (const auto& caller : row.callers) {
            const auto many = row.manySites.find(caller);
            expected[codeNameOf(caller)] = many == row.manySites.end() ? 1 : many->second;
        }
        EXPECT_EQ(countsText(sitesPerCaller), countsText(expected))
            << row.head << " is entered from:" << sites;
    }
}

TEST_F(RelayChainTable, WorkersAreReachedThroughTheirChains) {
    for (const auto& row : chainTable()) {
        if (pending(row) || !sources().chains().contains(row.chain)) {
            continue;
        }
        // The runner of the chain (the head, or the shared tail's helper) calls
        // the worker; a direct caller the table allows may too; nothing else may.
        std::set<std::string> runners = {row.head, row.worker};
        if (row.kind == Kind::Jump) {
            if (const auto tail = runnerOf(kSharedTail)) {
                runners.insert(tail->file->functionOf(tail->token));
            }
        }
        const std::set<std::string> allowed = codeNames(row.directCallers);
        for (const Site& use : sources().uses(row.worker)) {
            if (runners.contains(use.file->functionOf(use.token))) {
                continue;
            }
            for (const auto& caller : trace().callersOf(use)) {
                EXPECT_TRUE(allowed.contains(caller) || caller.starts_with("(no caller"))
                    << use.where() << " reaches " << row.worker << " past " << row.head << " from "
                    << caller;
            }
        }
    }
}

} // namespace
} // namespace korimaru
