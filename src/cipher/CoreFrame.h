#pragma once

// What the encrypt core and the decrypt core share around their stages: the
// two key bytes taken at their start, the stretch during which DigitsLongAlt
// stands in for DigitsLong, and the checks of the stop flags.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

struct CoreKeyBytes {
    uint8_t coreKeyByte = 0;   // 0..199: the only value either core stores in CodeTableNo
    uint8_t keyLengthByte = 0; // the key code's length
};

// The key bytes of the key code (Session::KeyCode, the key box's whole text,
// untrimmed). The code string joins the decimal texts of A1 + 32768, A2,
// A3 + 32768, A4, A5 + 32768, A6, A7 + 32768 (A the signed character codes);
// S is the sum of its digits (one message pump per character); n = (A1 + A2
// + A3 + Alast + 4 * 32768) * S in 32 bits, reduced by its number of digits
// (8: |first four - last four|; 4-7: its first four; 1-3: plus 1000); the byte
// is the value of its last three digits, or 1 followed by the last two when
// that exceeds 199. A key code shorter than seven characters raises
// InvalidArgument: the cores take their key bytes before they trap errors, so
// that error goes to the command.
CoreKeyBytes coreKeyBytes(Session& s, UiPort& ui);

// While it lives, every walk that reads DigitsLong reads DigitsLongAlt. Its
// end (normal, a stop, or an error on its way up) puts DigitsLong back in
// force. The strings themselves are never copied over each other (the walks
// only ask which one is in force), so there is no saved copy that an error
// could leave damaged and nothing to build again.
class AltTableStretch {
public:
    explicit AltTableStretch(Session& s);
    ~AltTableStretch();
    AltTableStretch(const AltTableStretch&) = delete;
    AltTableStretch& operator=(const AltTableStretch&) = delete;

private:
    Session& s_;
};

// Six decimal digits that depend on the derived key, the strength and every
// character of `digits` in order (FNV-1a over the code units, modulo 10^6,
// leading zeros kept). The encrypt core writes them beside the key slice; the
// decrypt core finds them there again, so a key code that differs from the
// encrypting one (even where the key slice and the round counts agree), a
// damaged strength letter, or a changed, lost or moved character of the text
// they cover ends as a failed decryption. A changed character that the stages
// after them read back to the same digit (a digit a group undo skips, say) may
// still give the right text; none gives a wrong one.
inline constexpr int32_t kIntegrityDigits = 6;
Text integrityDigits(const Session& s, TextView digits);

// A refusal of the decrypt core at a length check: the status line is
// cleared, the wrong-key count grows by `count` (a walk value of the check,
// kept to a byte), the one warning box shows `message`, and AbortOrError ends
// the decryption. The grown count tells the decrypt command that the failure
// has been told, so it neither tries again nor tells it a second time.
void coreRefusal(Session& s, UiPort& ui, const Text& message, int32_t count);

// The stop was the user's (the stop button or a confirmed close), not a
// failing step: it is never reported or counted.
inline bool stoppedByUser(const Session& s) {
    return s.UserStop || s.QuitRequested;
}

} // namespace korimaru
