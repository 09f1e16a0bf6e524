#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace korimaru {
namespace {

// Runs one whole conversion; iconv_t is released on every path.
std::optional<std::string> convert(const char* to, const char* from, const char* data,
                                   size_t size) {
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
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(done);
    return out;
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
    Text result(utf16->size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char16_t>(static_cast<unsigned char>((*utf16)[2 * i]) |
                                          (static_cast<unsigned char>((*utf16)[2 * i + 1]) << 8));
    }
    return result;
}

} // namespace korimaru
