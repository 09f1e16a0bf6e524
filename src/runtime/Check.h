#pragma once

// Invariant checks: what must hold for the program to be right, whatever the
// input (a length the road always produces, a value the constants guarantee).
// A failed check raises InternalFault. It is not a RuntimeError: stages never
// catch either, and the traps treat an InternalFault as an internal error of
// the command:
//   - the encrypt command refuses with "エンコードエラー。" and shows nothing;
//   - the decrypt road takes its error path, as for a run-time error (a
//     damaged or foreign ciphertext can reach a check on that road);
//   - the key-code setup's trap fails the setup with its own message;
//   - start-up ends with its error message, never a crash.
// The command entry points also catch every other exception the same way, so
// nothing escapes into the window's event loop.
//
//     KORIMARU_CHECK(out.size() == in.size() / 2, "code-table coder dropped a pair");

#include <stdexcept>
#include <string>

namespace korimaru {

class InternalFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void failCheck(const char* condition, const std::string& message, const char* file,
                            int line);

} // namespace korimaru

#define KORIMARU_CHECK(condition, message)                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::korimaru::failCheck(#condition, (message), __FILE__, __LINE__);                      \
        }                                                                                          \
    } while (false)
