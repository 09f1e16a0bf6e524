/*
 * Turns an error kind into a readable message and throws it as a RuntimeError that also carries
 * the kind.
 */
#include "runtime/RuntimeError.h"

namespace korimaru {

const char* errorKindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::InvalidArgument:
        return "InvalidArgument";
    case ErrorKind::Overflow:
        return "Overflow";
    case ErrorKind::Subscript:
        return "Subscript";
    case ErrorKind::DivisionByZero:
        return "DivisionByZero";
    case ErrorKind::TypeMismatch:
        return "TypeMismatch";
    case ErrorKind::FloatingPoint:
        return "FloatingPoint";
    }
    // Reached only by a value outside the enumerators, such as a number cast to ErrorKind.
    return "Unknown";
}

// With a detail the message reads "Overflow: len: text too long"; without one, just "Overflow".
RuntimeError::RuntimeError(ErrorKind kind, const std::string& detail)
    : std::runtime_error(detail.empty() ? std::string(errorKindName(kind))
                                        : std::string(errorKindName(kind)) + ": " + detail),
      kind_(kind) {}

void raise(ErrorKind kind, const std::string& detail) {
    throw RuntimeError(kind, detail);
}

} // namespace korimaru
