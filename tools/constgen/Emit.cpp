/*
 * Builds the text of generated C++ files and collects it in memory, keyed by path. A generator
 * begins with headerStart or sourceStart, which put the banner first and open namespace korimaru,
 * appends its comments, views and arrays, closes with namespaceEnd and hands the finished string
 * to Output. String data passes through literal, which escapes what is not listed as readable and
 * wraps long text.
 */
#include "Emit.h"

#include <cstdio>
#include <stdexcept>

namespace constgen {
namespace {

// The first range starts just above the space (0x20), so a space is written as an escape and stays
// visible in the generated literal.
bool writtenAsItself(char16_t c) {
    const unsigned u = c;
    return (u >= 0x21 && u <= 0x7E) || (u >= 0x0391 && u <= 0x03C9) ||
           (u >= 0x0401 && u <= 0x044F) || (u >= 0x3041 && u <= 0x30FF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF5E) ||
           (u >= 0xFF61 && u <= 0xFF9F);
}

void appendLiteralChar(std::string& out, char16_t c) {
    // A universal character name cannot denote a surrogate. Units are judged one at a time, so the
    // halves of a proper pair are refused too: text must stay within the Basic Multilingual Plane.
    if (c >= 0xD800 && c <= 0xDFFF) {
        throw std::logic_error("literal: lone surrogate");
    }
    // Must come before the range test: both characters lie within 0x21-0x7E and would otherwise go
    // out bare, ending or corrupting the literal.
    if (c == u'"' || c == u'\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (writtenAsItself(c)) {
        out += toUtf8(std::u16string_view(&c, 1));
    } else {
        // The escape takes six characters plus the terminator, since a char16_t never needs more
        // than four hex digits.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
        out += buf;
    }
}

} // namespace

void Output::add(const std::string& path, std::string content) {
    const std::string full = "src/" + path;
    // emplace leaves an existing entry alone and reports false, so a second write to a path throws
    // instead of replacing the first.
    if (!files_.emplace(full, std::move(content)).second) {
        throw std::logic_error("two generators write " + full);
    }
}

void Output::addTestOnly(const std::string& name, std::string content) {
    const std::string full = "tests/generated/" + name;
    if (!files_.emplace(full, std::move(content)).second) {
        throw std::logic_error("two generators write " + full);
    }
}

std::string banner(std::string_view generatorFile, std::string_view about) {
    std::string s(kBannerFirstLine);
    s += "\n// Written by tools/constgen/";
    s += generatorFile;
    s += ".\n// These values are part of korimaru's ciphertext format: once released, changing\n"
         "// any of them makes existing ciphertexts unreadable.\n//\n";
    s += comment(about);
    return s;
}

std::string headerStart(std::string_view generatorFile, std::string_view about,
                        const std::vector<std::string>& includes) {
    std::string s = banner(generatorFile, about);
    s += "\n#pragma once\n\n";
    for (const auto& inc : includes) {
        s += "#include " + inc + "\n";
    }
    s += "\nnamespace korimaru {\n\n";
    return s;
}

std::string sourceStart(std::string_view generatorFile, std::string_view about,
                        std::string_view header, const std::vector<std::string>& includes) {
    std::string s = banner(generatorFile, about);
    s += "\n#include \"";
    s += header;
    s += "\"\n";
    if (!includes.empty()) {
        s += "\n";
    }
    for (const auto& inc : includes) {
        s += "#include " + inc + "\n";
    }
    s += "\nnamespace korimaru {\n\n";
    return s;
}

std::string namespaceEnd() {
    return "} // namespace korimaru\n";
}

std::string literal(std::u16string_view s, std::string_view indent, int width) {
    if (s.empty()) {
        return "u\"\"";
    }
    std::string out = "u\"";
    int used = 0;
    for (char16_t c : s) {
        const int w = c < 0x80 ? 1 : writtenAsItself(c) ? 2 : 6;
        // Closes the piece and opens another on a new line; the compiler joins adjacent literals.
        // With width 10, five kanji at 2 columns each fill a piece and the sixth starts the next.
        // The used > 0 test keeps a character wider than the limit from leaving an empty piece.
        if (used > 0 && used + w > width) {
            out += "\"\n";
            out += indent;
            out += "u\"";
            used = 0;
        }
        appendLiteralChar(out, c);
        used += w;
    }
    out += "\"";
    return out;
}

std::string viewArray(std::string_view name, const std::vector<std::u16string>& items,
                      std::string_view qualifiers) {
    std::string s(qualifiers);
    s += " std::array<std::u16string_view, " + std::to_string(items.size()) + "> ";
    s += name;
    s += " = {\n";
    for (const auto& item : items) {
        s += "    " + literal(item, "    ") + ",\n";
    }
    s += "};\n";
    return s;
}

std::string view(std::string_view name, std::u16string_view str, std::string_view qualifiers) {
    std::string s(qualifiers);
    s += " std::u16string_view ";
    s += name;
    s += " =\n    " + literal(str, "    ") + ";\n";
    return s;
}

std::string comment(std::string_view text, std::string_view indent) {
    std::string out;
    size_t start = 0;
    // The <= lets empty text, or text ending in a newline, still yield a final bare "//" line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        out += indent;
        out += line.empty() ? "//" : "// " + std::string(line);
        out += "\n";
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace constgen
