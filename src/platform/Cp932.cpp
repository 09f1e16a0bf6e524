#include "platform/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <iterator>

namespace korimaru {
namespace {

// How a conversion goes on at bytes it cannot read: the length of the invalid
// sequence at `at` (with `left` > 0 bytes left), or nullptr to fail.
using InvalidLength = size_t (*)(const unsigned char* at, size_t left);

// The UTF-16LE code of U+FFFD, which stands for an invalid sequence.
constexpr char Replacement[2] = {'\xFD', '\xFF'};

// Runs one whole conversion; iconv_t is released on every path. With
// `invalidLength`, each invalid sequence becomes one Replacement (the target
// is then UTF-16LE).
std::optional<std::string> convert(const char* to, const char* from, const char* data, size_t size,
                                   InvalidLength invalidLength = nullptr) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    out.resize(size * 2 + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* dst = out.data() + done;
        size_t outLeft = out.size() - done;
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        done = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if ((errno == EILSEQ || errno == EINVAL) && invalidLength != nullptr) {
            const size_t skip =
                std::min(invalidLength(reinterpret_cast<const unsigned char*>(in), inLeft), inLeft);
            if (out.size() - done < sizeof Replacement) {
                out.resize(out.size() * 2);
            }
            std::copy(std::begin(Replacement), std::end(Replacement),
                      out.begin() + static_cast<std::ptrdiff_t>(done));
            done += sizeof Replacement;
            in += skip;
            inLeft -= skip;
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(done);
    return out;
}

// The invalid sequence at `at` in code page 932: a lead byte and a non-ASCII
// trail byte are one (their pair has no character); anything else is one byte,
// so an ASCII byte after a broken lead byte is read on its own.
size_t cp932InvalidLength(const unsigned char* at, size_t left) {
    const unsigned char b = at[0];
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return lead && left >= 2 && at[1] >= 0x80 && at[1] <= 0xFC ? 2 : 1;
}

Text fromUtf16Le(const std::string& utf16) {
    Text result(utf16.size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                          (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    }
    return result;
}

} // namespace

std::optional<std::string> toCp932(TextView text) {
    return convert("CP932", "UTF-16LE", reinterpret_cast<const char*>(text.data()),
                   text.size() * sizeof(char16_t));
}

std::optional<Text> fromCp932(const std::string& bytes) {
    auto utf16 = convert("UTF-16LE", "CP932", bytes.data(), bytes.size());
    if (!utf16) {
        return std::nullopt;
    }
    return fromUtf16Le(*utf16);
}

Text fromCp932Lenient(const std::string& bytes) {
    auto utf16 = convert("UTF-16LE", "CP932", bytes.data(), bytes.size(), &cp932InvalidLength);
    // Only a missing converter fails here, and then nothing can be read.
    return utf16 ? fromUtf16Le(*utf16) : Text{};
}

} // namespace korimaru
