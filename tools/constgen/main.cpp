// constgen: generates korimaru's cipher constants (character sets and orders,
// digit strings, pools, alphabets, and later the tables and walk definitions)
// from a fixed seed into <repo>/src/<layer>/generated/ (and the tests' plans
// into <repo>/tests/generated/). The generated files are committed; they are
// the ciphertext format (see README.md here).
//
//   constgen <repo-root>         write the generated sources (normally: .)
//   constgen --check <repo-root> regenerate in memory and require every
//                                committed file to be byte-identical, with no
//                                generated file missing or left over

#include "Generators.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace constgen {

// Builds the generated files in memory, then either brings the tree in line with them or reports
// where the two differ. main picks the mode; in both, generateAll runs the generators to the end
// before a target file is read or touched, so a generator that throws leaves the tree as it was.
// The resulting map from relative path to content is compared with the disk in both directions:
// each planned file against its copy, and each file found in the generated folders against the
// plan. Failures travel as exceptions up to main, which prints them and returns 1.
void require(bool ok, const std::string& what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

namespace {

// The generators share one Context and run in the order of kGenerators, so each sees what the ones
// before it left there. The first to throw ends the run.
Output generateAll() {
    Context ctx;
    ctx.repertoire = cp932RoundTripRepertoire();
    for (const Generator& g : kGenerators) {
        try {
            g.run(ctx);
        } catch (const std::exception& e) {
            // Rethrown with the generator's name in front, since main prints only the message.
            throw std::runtime_error(std::string(g.name) + ": " + e.what());
        }
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole output
    // would be copied.
    return std::move(ctx.out);
}

// Reads in binary so that no line ending is translated and comparisons are byte for byte. When the
// file can't be opened, content keeps its old value.
bool readFile(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    content = ss.str();
    return true;
}

// A file shorter than the banner compares unequal, and an unreadable one also gives false, so
// neither is removed by write.
bool hasBanner(const fs::path& path) {
    std::string content;
    return readFile(path, content) &&
           content.compare(0, kBannerFirstLine.size(), kBannerFirstLine.data(),
                           kBannerFirstLine.size()) == 0;
}

// Every regular file inside a folder named "generated" anywhere under
// <root>/src/, and in <root>/tests/generated/, relative to root.
std::set<std::string> existingGenerated(const fs::path& root) {
    std::set<std::string> files;
    auto underGenerated = [](const fs::path& p) {
        for (const auto& part : p) {
            if (part == "generated") {
                return true;
            }
        }
        return false;
    };
    for (const fs::path& dir : {root / "src", root / "tests" / "generated"}) {
        // The directory iterator throws on a folder that does not exist; a tree without one of
        // them simply adds nothing.
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            // Taken relative to root, so that a folder named "generated" above the repository does
            // not make every file match.
            const fs::path rel = fs::relative(f.path(), root);
            if (f.is_regular_file() && underGenerated(rel)) {
                // Forward slashes on every platform, because the callers look these strings up
                // among the output's paths.
                files.insert(rel.generic_string());
            }
        }
    }
    return files;
}

// Counts lines from 1: "a\nb" against "a\nc" passes one newline and gives 2. When one text is a
// prefix of the other, the result is the line where the shorter one ends.
int firstDifferingLine(const std::string& a, const std::string& b) {
    int line = 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return line;
        }
        line += a[i] == '\n';
    }
    return line;
}

int write(const Output& out, const fs::path& root) {
    int written = 0;
    for (const auto& [path, content] : out.files()) {
        const fs::path target = root / path;
        std::string old;
        // A file that already matches is not rewritten, so it keeps its modification time and is
        // not counted as changed.
        if (readFile(target, old) && old == content) {
            continue;
        }
        fs::create_directories(target.parent_path());
        std::ofstream f(target, std::ios::binary | std::ios::trunc);
        f << content;
        // Closed before the test so that an error in flushing the last bytes is caught too.
        f.close();
        if (!f) {
            throw std::runtime_error("cannot write " + target.string());
        }
        std::printf("constgen: wrote %s\n", target.string().c_str());
        ++written;
    }
    // Files an earlier run generated that no generator writes any more.
    for (const std::string& path : existingGenerated(root)) {
        // Only a file that starts with the banner is deleted. One without it stays here, though
        // check still reports it as a leftover.
        if (!out.files().count(path) && hasBanner(root / path)) {
            fs::remove(root / path);
            std::printf("constgen: removed %s\n", (root / path).string().c_str());
        }
    }
    std::printf("constgen: %zu files under %s, %d changed\n", out.files().size(),
                root.string().c_str(), written);
    return 0;
}

// Goes through all files before returning, so one run lists every problem; it writes nothing to
// the tree.
int check(const Output& out, const fs::path& root) {
    int problems = 0;
    for (const auto& [path, content] : out.files()) {
        std::string committed;
        if (!readFile(root / path, committed)) {
            std::fprintf(stderr, "constgen --check: %s is missing\n", path.c_str());
            ++problems;
        } else if (committed != content) {
            std::fprintf(stderr,
                         "constgen --check: %s differs from the generator's output "
                         "(first at line %d)\n",
                         path.c_str(), firstDifferingLine(committed, content));
            ++problems;
        }
    }
    for (const std::string& path : existingGenerated(root)) {
        if (!out.files().count(path)) {
            std::fprintf(stderr,
                         "constgen --check: %s is in a generated folder but no "
                         "generator writes it\n",
                         path.c_str());
            ++problems;
        }
    }
    if (problems > 0) {
        std::fprintf(stderr,
                     "constgen --check: %d problem(s). The committed constants and the "
                     "generator have drifted apart; regenerate with "
                     "`build/tools/constgen/constgen .` and review the change (it changes "
                     "the ciphertext format).\n",
                     problems);
        return 1;
    }
    std::printf("constgen --check: all %zu generated files match\n", out.files().size());
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: constgen <repo-root>\n"
                         "       constgen --check <repo-root>\n");
    return 2;
}

} // namespace
} // namespace constgen

int main(int argc, char** argv) {
    using namespace constgen;
    try {
        // rfind from position 0 tests only the start of the argument, so "--check" without a root
        // leads to the usage text instead of being taken as a folder name.
        if (argc == 2 && std::string(argv[1]).rfind("--", 0) != 0) {
            return write(generateAll(), argv[1]);
        }
        if (argc == 3 && std::string(argv[1]) == "--check") {
            return check(generateAll(), argv[2]);
        }
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "constgen: %s\n", e.what());
        return 1;
    }
}
