#include "cipher/decode/DecodeText.h"

#include "cipher/StandInHex.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

namespace korimaru {

Text DecodeText(Session& s, UiPort& ui, const Text& text) {
    if (s.stopRequested()) {
        return {};
    }
    const Text slice = reversed(s.KeySlice);
    if (text.size() >= slice.size() && right(text, len(slice)) == slice) {
        const std::optional<Text> checked =
            fromHex(TextView(text).substr(0, text.size() - slice.size()));
        if (checked && !checked->empty()) {
            const Text plain = checked->substr(0, checked->size() - 1);
            if (checked->back() == checkOf(plain)) {
                return plain;
            }
        }
    }
    ui.setStatus(u"");
    if (s.DecryptAttempt == 0) {
        s.WrongKeyCount = addByte(s.WrongKeyCount, 1);
        notify(s, ui, u"データが正しくない、もしくは鍵コードが違います。", MessageIcon::Warning);
        if (s.WrongKeyCount >= 5) {
            notify(s, ui, u"5回以上鍵コードを間違えると一旦終了しないと使用できません。",
                   MessageIcon::Warning);
        }
    }
    s.AbortOrError = true;
    return {};
}

} // namespace korimaru
