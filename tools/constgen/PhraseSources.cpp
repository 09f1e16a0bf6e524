/*
 * Loads dictionary words and public suffix rules from fixed system paths and hands them back as
 * UTF-16 records in file order. Both public readers get their bytes through readPinned, so the
 * hash is checked before anything is decoded or parsed. After that the dictionary goes from EUC-JP
 * through iconv and is cut into lines and comma-separated fields, while the suffix list is decoded
 * from UTF-8 and filtered line by line. A failed check goes to require with a message that tells
 * what went wrong.
 */
#include "PhraseSources.h"

#include "Generators.h"
#include "Sha256.h"
#include "runtime/Text.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <string_view>

namespace constgen {
namespace {

constexpr std::string_view kIpaDir = "/usr/share/mecab/dic/ipadic/";
constexpr std::string_view kIpaPackage = "mecab-ipadic 2.7.0-20070801+main-3";
constexpr std::string_view kSuffixFile = "/usr/share/publicsuffix/public_suffix_list.dat";
constexpr std::string_view kSuffixPackage = "publicsuffix 20230209.2326-1";

struct Pin {
    std::string_view name;
    std::string_view sha256;
};
// Only these names are accepted by readIpaDictionary. The array size is written out, so a further
// file needs both a new entry and a higher count.
constexpr std::array<Pin, 11> kIpaPins = {{
    {"Adj.csv", "5a654779dd6e5eb8e4c1309779bc4b344298a6418c982a357cf49ea7ae425f36"},
    {"Adnominal.csv", "ae284933f4d4f9b1b402e595620bcf98cac65d3f82821f432782267b59d46fdc"},
    {"Adverb.csv", "c534ec1095e298bc681c281084bd5e398c54fcf26c97a897e9ac198333ce1f3c"},
    {"Conjunction.csv", "cdb4a095d2d191a79f1da769bc34f42aa4b8e61113f71bc68d2205287f389556"},
    {"Interjection.csv", "58faea7cb83deda9f04d3a9db93082ea4afc7af8cd8f2513f9a030b415a38fa3"},
    {"Noun.adjv.csv", "e1be88858408754f45f4f322b15c20c4030e8f60e76af4ad98567bd374a70b4b"},
    {"Noun.adverbal.csv", "34df6bed9e23839c9c0ef64271c76d9f94236426cd36e00221d7f5e41cc37c61"},
    {"Noun.csv", "2b3079bc7e30bbd0072d30b0ca859477cc9ca63ab2306f153491ffb97ea13c6e"},
    {"Noun.demonst.csv", "eb4743b16020cf9af4c55e97e29e8aac1e504dc8ab1a0b207bea763022c2f615"},
    {"Noun.verbal.csv", "8cef570bf12a83b8adf569d55921cfd3fa27c769b4e3ed7a3c52d60af28cc2d0"},
    {"Verb.csv", "c61a0174fa0081eff979eda28fc74ba4ff3563b723f435d77ea2b378bc1e494f"},
}};
constexpr std::string_view kSuffixSha256 =
    "87d2e11f3602b504fc5dbea9218429a4ce3c0f62aa6ce7a1371024add024baed";

// Reads in binary mode and hashes the whole content before returning it, so the digest covers
// exactly the bytes that the callers decode.
std::string readPinned(const std::string& path, std::string_view sha256, std::string_view package) {
    std::ifstream in(path, std::ios::binary);
    require(static_cast<bool>(in), "cannot read " + path + ": install the Debian package " +
                                       std::string(package) + " (scripts/test installs it)");
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    const std::string actual = sha256Hex(bytes);
    require(actual == sha256, path + " is not the file the phrase dictionary was made from (" +
                                  std::string(package) + "): SHA-256 " + actual + ", expected " +
                                  std::string(sha256) +
                                  ". Regenerating from another version would change the "
                                  "dictionary and so the ciphertext format.");
    return bytes;
}

std::u16string fromEucJp(const std::string& bytes) {
    // Naming the little-endian form keeps iconv from putting a byte order mark in front of the
    // text, where it would become part of the first word.
    iconv_t cd = iconv_open("UTF-16LE", "EUC-JP");
    require(cd != reinterpret_cast<iconv_t>(-1), "iconv has no EUC-JP converter");
    // ASCII grows the most, from one byte to two, so twice the input size is enough for a single
    // iconv call.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Saved at once, because iconv_close may overwrite errno before the message is built.
    const int err = errno;
    iconv_close(cd);
    require(rc != static_cast<size_t>(-1),
            "EUC-JP conversion failed (errno " + std::to_string(err) + ")");
    const size_t produced = out.size() - outLeft;
    std::u16string text(produced / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Joins the low byte and the high byte by hand, so the result does not depend on the
        // host's byte order: 0x42, 0x30 becomes 0x3042. The casts to unsigned char prevent sign
        // extension.
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                        (static_cast<unsigned char>(out[2 * i + 1]) << 8));
    }
    return text;
}

// Empty fields are kept, so column numbers stay fixed: "a,,b" gives three fields. The views point
// into the caller's text and must not outlive it.
std::vector<std::u16string_view> splitFields(std::u16string_view line) {
    std::vector<std::u16string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(u',', start);
        if (comma == std::u16string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// Builds the magnitude digit by digit and applies the sign last: "-120" goes through 1, 12 and
// 120, then becomes -120. An empty field gives 0.
int32_t toInt(std::u16string_view digits) {
    int32_t v = 0;
    bool negative = false;
    for (char16_t c : digits) {
        if (c == u'-') {
            negative = true;
            continue;
        }
        require(c >= u'0' && c <= u'9', "IPA dictionary: bad cost field");
        v = v * 10 + (c - u'0');
    }
    return negative ? -v : v;
}

} // namespace

std::vector<IpaWord> readIpaDictionary(const std::string& name) {
    const Pin* pin = nullptr;
    for (const Pin& p : kIpaPins) {
        if (p.name == name) {
            pin = &p;
        }
    }
    require(pin != nullptr, "no pinned IPA dictionary file " + name);
    const std::u16string text =
        fromEucJp(readPinned(std::string(kIpaDir) + name, pin->sha256, kIpaPackage));
    std::vector<IpaWord> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        // A last line without a newline still counts; start then moves past the end of the text
        // and the loop stops.
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        const auto f = splitFields(line);
        // Field 10, the lemma, is the highest index read below, so 11 fields are the least a line
        // needs.
        require(f.size() >= 11, name + ": a line with fewer than 11 fields");
        // The fields are copied into strings because the views refer to text, which is destroyed
        // on return.
        words.push_back({std::u16string(f[0]), toInt(f[3]), std::u16string(f[4]),
                         std::u16string(f[5]), std::u16string(f[8]), std::u16string(f[9]),
                         std::u16string(f[10])});
    }
    return words;
}

std::vector<std::u16string> readPublicSuffixRules() {
    const std::string bytes = readPinned(std::string(kSuffixFile), kSuffixSha256, kSuffixPackage);
    const std::u16string text = korimaru::fromUtf8(bytes);
    std::vector<std::u16string> rules;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        // Trimming comes before the tests below, so that a line of nothing but spaces counts as
        // empty.
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r')) {
            line.pop_back();
        }
        if (line.empty() || line.starts_with(u"//") || line.front() == u'*' ||
            line.front() == u'!') {
            continue;
        }
        rules.push_back(line);
    }
    return rules;
}

} // namespace constgen
