#pragma once

#include <stdexcept>
#include <string>

namespace korimaru {

// The kinds of run-time error the cipher can raise. The numbers are the
// classic error codes, kept so messages and tests can name them.
enum class ErrorKind {
    InvalidArgument = 5,
    Overflow = 6,
    Subscript = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    FloatingPoint = 16,
};

const char* errorKindName(ErrorKind kind);

// The one exception type for run-time errors. Stages never catch it; only the
// traps (commands, cores, key-code setup, start-up) do.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorKind kind, const std::string& detail = {});
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

[[noreturn]] void raise(ErrorKind kind, const std::string& detail = {});

} // namespace korimaru
