#include "Cp932.h"

#include <iconv.h>
#include <stdexcept>

namespace constgen {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv has no converter from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; false when iconv refuses any of it.
    bool convert(const std::string& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        char buffer[16];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            return false;
        }
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            return false;
        }
        out.assign(buffer, sizeof buffer - dstLeft);
        return srcLeft == 0;
    }

private:
    iconv_t cd_;
};

std::string utf16le(char16_t u) {
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

} // namespace

unsigned Cp932Char::code() const {
    unsigned c = 0;
    for (unsigned char b : bytes) {
        c = c * 256 + b;
    }
    return c;
}

std::vector<Cp932Char> cp932RoundTripRepertoire() {
    Converter encode("CP932", "UTF-16LE");
    Converter decode("UTF-16LE", "CP932");
    std::vector<Cp932Char> result;
    std::string bytes;
    std::string back;
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        const std::string in = utf16le(static_cast<char16_t>(u));
        if (!encode.convert(in, bytes) || bytes.empty() || bytes.size() > 2) {
            continue;
        }
        if (!decode.convert(bytes, back) || back != in) {
            continue;
        }
        result.push_back({static_cast<char16_t>(u), bytes});
    }
    if (result.size() < 9000) {
        throw std::runtime_error("iconv's CP932 repertoire looks incomplete");
    }
    return result;
}

} // namespace constgen
