#pragma once

// SourceScan: just enough of a C++ reader to list what the sources say about
// names: every file below a folder with its comments, string and character
// literals and preprocessor lines blanked out, cut into tokens, with the
// brace and parenthesis pairs matched and, for every token, the function at
// namespace or class scope whose body holds it.
//
// It reads our own clang-formatted sources, not C++ at large: a function
// definition is a name, its parameter list, optional qualifiers (const,
// noexcept, override, final, a trailing return type) and a body; a block after
// `namespace` is a namespace, after `class`/`struct`/`union`/`enum` a class,
// and anything else (an initializer, a lambda, a statement) belongs to the
// function or scope around it.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korimaru::testing {

struct Token {
    std::string text;
    int line = 0;
};

class SourceFile {
public:
    SourceFile(std::string path, const std::string& source) : path_(std::move(path)) {
        tokenize(blankOut(source));
        matchPairs();
        findFunctions();
    }

    const std::string& path() const { return path_; }
    const std::vector<Token>& tokens() const { return tokens_; }
    const Token& at(std::ptrdiff_t i) const {
        static const Token none;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(tokens_.size())
                   ? tokens_[static_cast<std::size_t>(i)]
                   : none;
    }
    // The index of the bracket that closes (or opens) the one at `i`; -1 when
    // `i` is no bracket.
    std::ptrdiff_t partner(std::ptrdiff_t i) const { return partner_[static_cast<std::size_t>(i)]; }
    // The name of the outermost function whose body holds token `i`: a
    // function at namespace or class scope (a member defined outside its class
    // as Class::name). Empty at namespace scope, in an initializer of a
    // namespace-scope constant for instance.
    const std::string& functionOf(std::ptrdiff_t i) const {
        return function_[static_cast<std::size_t>(i)];
    }

    // Whether the name at `i` is declared or defined there (a type or a
    // declarator in front of it and a parameter list behind it), not used.
    bool declaresAt(std::ptrdiff_t i) const {
        if (at(i + 1).text != "(") {
            return false;
        }
        std::ptrdiff_t p = i - 1;
        if (at(p).text == "::") { // Class::name: look in front of the class
            p -= 2;
        }
        const std::string& before = at(p).text;
        if (before == "&" || before == "*") {
            return isIdentifier(at(p - 1).text) || at(p - 1).text == ">";
        }
        return (isIdentifier(before) && !isKeyword(before)) || before == ">";
    }

    static bool isIdentifier(std::string_view t) {
        return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
    }

private:
    static bool isKeyword(std::string_view t) {
        for (std::string_view k : {"return", "case", "else", "new", "throw", "co_return", "do",
                                   "sizeof", "decltype", "noexcept"}) {
            if (t == k) {
                return true;
            }
        }
        return false;
    }

    // Comments, literals and preprocessor lines become blanks; line ends stay.
    static std::string blankOut(const std::string& in) {
        std::string out = in;
        const std::size_t n = in.size();
        auto blank = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to && k < n; ++k) {
                if (out[k] != '\n') {
                    out[k] = ' ';
                }
            }
        };
        bool lineStart = true;
        std::size_t i = 0;
        while (i < n) {
            const char c = in[i];
            if (lineStart && c == '#') {
                std::size_t e = i;
                while (e < n && !(in[e] == '\n' && in[e - 1] != '\\')) {
                    ++e;
                }
                blank(i, e);
                i = e;
                continue;
            }
            if (c == '\n') {
                lineStart = true;
                ++i;
                continue;
            }
            if (c != ' ' && c != '\t') {
                lineStart = false;
            }
            if (c == '/' && i + 1 < n && in[i + 1] == '/') {
                const std::size_t e = in.find('\n', i);
                blank(i, e == std::string::npos ? n : e);
                i = e == std::string::npos ? n : e;
            } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
                const std::size_t e = in.find("*/", i + 2);
                const std::size_t end = e == std::string::npos ? n : e + 2;
                blank(i, end);
                i = end;
            } else if (c == 'R' && i + 1 < n && in[i + 1] == '"' &&
                       (i == 0 || !std::isalnum(static_cast<unsigned char>(in[i - 1])) ||
                        in[i - 1] == 'u' || in[i - 1] == '8' || in[i - 1] == 'U' ||
                        in[i - 1] == 'L')) {
                const std::size_t open = in.find('(', i);
                const std::string closing = ")" + in.substr(i + 2, open - i - 2) + "\"";
                const std::size_t e = in.find(closing, open);
                const std::size_t end = e == std::string::npos ? n : e + closing.size();
                blank(i, end);
                i = end;
            } else if (c == '"' ||
                       (c == '\'' &&
                        !(i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1])) &&
                          i + 1 < n && std::isxdigit(static_cast<unsigned char>(in[i + 1]))))) {
                std::size_t e = i + 1;
                while (e < n && in[e] != c) {
                    e += in[e] == '\\' ? 2 : 1;
                }
                blank(i, e + 1);
                i = e + 1;
            } else {
                ++i;
            }
        }
        return out;
    }

    void tokenize(const std::string& s) {
        int line = 1;
        std::size_t i = 0;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(c)) {
                ++i;
            } else if (std::isalnum(c) || c == '_') {
                std::size_t e = i;
                while (e < s.size() &&
                       (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_' ||
                        (std::isdigit(c) && (s[e] == '\'' || s[e] == '.')))) {
                    ++e;
                }
                tokens_.push_back({s.substr(i, e - i), line});
                i = e;
            } else if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0) {
                tokens_.push_back({s.substr(i, 2), line});
                i += 2;
            } else {
                tokens_.push_back({std::string(1, s[i]), line});
                ++i;
            }
        }
    }

    void matchPairs() {
        partner_.assign(tokens_.size(), -1);
        std::vector<std::ptrdiff_t> open;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const std::string& t = tokens_[i].text;
            if (t == "(" || t == "{" || t == "[") {
                open.push_back(static_cast<std::ptrdiff_t>(i));
            } else if ((t == ")" || t == "}" || t == "]") && !open.empty()) {
                partner_[i] = open.back();
                partner_[static_cast<std::size_t>(open.back())] = static_cast<std::ptrdiff_t>(i);
                open.pop_back();
            }
        }
    }

    // The name of the function whose body opens at the brace `b`, or empty
    // when the block is no function body at namespace or class scope.
    std::string functionAt(std::ptrdiff_t b) const {
        std::ptrdiff_t p = b - 1;
        while (at(p).text == "const" || at(p).text == "noexcept" || at(p).text == "override" ||
               at(p).text == "final") {
            --p;
        }
        if (at(p).text == ")" && at(partner(p) - 1).text == "decltype" &&
            at(partner(p) - 2).text == "->") {
            p = partner(p) - 3; // a trailing return type
        } else if (isIdentifier(at(p).text) && at(p - 1).text == "->") {
            p -= 2;
        }
        if (at(p).text != ")" || partner(p) < 1) {
            return {};
        }
        const std::ptrdiff_t name = partner(p) - 1;
        if (!declaresAt(name)) {
            return {};
        }
        if (at(name - 1).text == "::") {
            return at(name - 2).text + "::" + at(name).text;
        }
        return at(name).text;
    }

    // The kind of the block opened at `b`: namespace, class, or other.
    enum class Scope { Namespace, Class, Function, Other };
    Scope scopeAt(std::ptrdiff_t b) const {
        for (std::ptrdiff_t p = b - 1; p >= 0; --p) {
            const std::string& t = at(p).text;
            if (t == ";" || t == "{" || t == "}" || t == ")" || t == "=") {
                break;
            }
            if (t == "namespace") {
                return Scope::Namespace;
            }
            if (t == "class" || t == "struct" || t == "union" || t == "enum") {
                return Scope::Class;
            }
        }
        return Scope::Other;
    }

    void findFunctions() {
        function_.assign(tokens_.size(), std::string());
        // The open blocks: their kind, and the function whose body they are
        // or lie in.
        struct Block {
            Scope scope;
            std::string function;
        };
        std::vector<Block> blocks;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const std::string& t = tokens_[i].text;
            const std::string current = blocks.empty() ? std::string() : blocks.back().function;
            function_[i] = current;
            if (t == "{") {
                const auto b = static_cast<std::ptrdiff_t>(i);
                const bool atTop = blocks.empty() || blocks.back().scope == Scope::Namespace ||
                                   blocks.back().scope == Scope::Class;
                Scope scope = scopeAt(b);
                std::string function = current;
                if (atTop && scope == Scope::Other) {
                    function = functionAt(b);
                    if (!function.empty()) {
                        scope = Scope::Function;
                    }
                }
                if (!atTop && scope != Scope::Other) {
                    scope = Scope::Other; // a local class or enum
                }
                blocks.push_back({scope, function});
            } else if (t == "}" && !blocks.empty()) {
                blocks.pop_back();
            }
        }
    }

    std::string path_;
    std::vector<Token> tokens_;
    std::vector<std::ptrdiff_t> partner_;
    std::vector<std::string> function_;
};

// Every .h and .cpp file below `root`, read and scanned, with its path
// relative to root's parent (e.g. "src/cipher/encode/EncodeText.cpp"), in
// path order.
inline std::vector<SourceFile> scanSources(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<SourceFile> files;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(std::filesystem::relative(p, root.parent_path()).generic_string(),
                           text.str());
    }
    return files;
}

} // namespace korimaru::testing
