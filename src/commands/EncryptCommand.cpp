#include "commands/EncryptCommand.h"

#include "commands/CiphertextCheck.h"
#include "commands/CiphertextForm.h"
#include "commands/ClockGuards.h"
#include "commands/CommandEndings.h"
#include "commands/CommandTexts.h"
#include "commands/KeyParameter.h"
#include "commands/Strength.h"
#include "key/KeyDigest.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

constexpr int32_t MaxPlainLength = 25;
constexpr int32_t MinPlainLength = 7;
constexpr int32_t MinKeyLength = 7;
constexpr uint8_t MaxEncryptions = 10;
// A packed text this short that holds a token or a line end goes unpacked.
constexpr int32_t ShortPackedLength = 10;

// A CR that is not directly followed by an LF.
bool hasLoneCr(const Text& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' && (i + 1 == t.size() || t[i + 1] != u'\n')) {
            return true;
        }
    }
    return false;
}

// Every CR LF kept, every lone CR and lone LF made a CR LF.
Text withCrLfLineEnds(const Text& t) {
    Text out;
    out.reserve(t.size() + t.size() / 2);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < t.size() && t[i + 1] == u'\n') {
                ++i;
            }
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// A weak key code has at most two different characters, blanks included. The
// window breathes once per character examined.
bool isWeakKey(UiPort& ui, const Text& key) {
    char16_t first = 0;
    char16_t second = 0;
    int distinct = 0;
    for (char16_t c : key) {
        ui.pumpMessages();
        if ((distinct >= 1 && c == first) || (distinct >= 2 && c == second)) {
            continue;
        }
        if (distinct == 0) {
            first = c;
        } else if (distinct == 1) {
            second = c;
        } else {
            return false;
        }
        ++distinct;
    }
    return true;
}

class EncryptRun {
public:
    EncryptRun(Session& s, UiPort& ui, const CommandStages& st, CommandScope& scope)
        : s_(s), ui_(ui), st_(st), scope_(scope) {}

    void run();
    void errorTrap(TextView message);

private:
    // A refusal: its message (if any), then the window back to idle.
    void refuse(const Text& message, MessageIcon icon) {
        if (!message.empty()) {
            notify(s_, ui_, message, icon);
        }
        RefreshControls(s_, ui_);
    }
    void stopPath() {
        RefreshControls(s_, ui_);
        s_.clearCommandKeys();
        ui_.setStatus(Text(StopText));
    }
    bool stoppedByUser() const { return s_.UserStop || s_.QuitRequested; }
    bool askedLineEnds(const Text& text);

    Session& s_;
    UiPort& ui_;
    const CommandStages& st_;
    CommandScope& scope_;
};

bool EncryptRun::askedLineEnds(const Text& text) {
    if (contains(text, u"\r\n")) {
        if (hasLoneCr(text)) {
            if (!confirmed(s_, ui_,
                           u"本文に改行が混在しています、復号化時に改行はすべてCrLfとして出力"
                           u"されますがよろしいですか？")) {
                return false;
            }
            ui_.pumpMessages();
        }
        return true;
    }
    if (contains(text, u"\n") &&
        !confirmed(s_, ui_,
                   u"本文に改行のLf(ラインフィード)単独が含まれています、復号化時に改行はすべて"
                   u"CrLfにて出力されますがよろしいですか？")) {
        return false;
    }
    if (contains(text, u"\r")) {
        if (!confirmed(s_, ui_,
                       u"本文に改行のCr(キャリッジリターン)単独が含まれています、復号化時に改行は"
                       u"すべてCrLfとして出力されますがよろしいですか？")) {
            return false;
        }
        ui_.pumpMessages();
    }
    return true;
}

void EncryptRun::run() {
    const LocalDateTime now = ui_.localNow();
    if (const auto guard = firedClockGuard(s_.StartTime, now)) {
        return refuse(clockGuardMessage(*guard), MessageIcon::Information);
    }
    Text text = ui_.boxText(TextBox::Upper);
    if (len(text) > MaxPlainLength) {
        return refuse(u"25文字以上は使用できません。", MessageIcon::Information);
    }

    s_.AbortOrError = false;
    s_.UserStop = false;
    ui_.setStatus(Text(BusyStatus));
    for (Text* t : {&s_.DerivedKey, &s_.TailField, &s_.KeyPiece5, &s_.KeyPiece6, &s_.KeyPiece3,
                    &s_.KeyPiece4}) {
        t->clear();
    }
    s_.KeyChecksumValue = 0;
    s_.KeyFive.blank();

    if (s_.EncryptCount >= MaxEncryptions) {
        return refuse(u"解読防止のため暗号化は10回以上の場合起動し直して下さい。",
                      MessageIcon::Information);
    }
    if (len(text) < MinPlainLength) {
        return refuse(u"解読防止のため暗号化する文字は7文字以上で可能になっています。",
                      MessageIcon::Information);
    }
    if (!ui_.boxText(TextBox::Lower).empty() && !confirmed(s_, ui_, Text(OverwriteQuestion))) {
        return refuse({}, MessageIcon::Information);
    }

    // The key code is read here, once; every stage takes it from the session,
    // never from the box, which stays editable until the lock. It is checked
    // through views, so that no copy of it is left behind.
    s_.KeyCode = ui_.keyCodeText();
    const Text& key = s_.KeyCode;
    const TextView trimmedKey = trimBlanksView(key);
    if (trimmedKey.empty()) {
        return refuse(Text(NoKeyCodeMessage), MessageIcon::Information);
    }
    if (holdsNul(key)) {
        return refuse(Text(NulKeyCodeMessage), MessageIcon::Information);
    }
    if (len(trimmedKey) < MinKeyLength) {
        return refuse(u"鍵コードが短すぎます、7文字以上～38文字以下にして下さい。",
                      MessageIcon::Information);
    }
    if (contains(trimmedKey, u"\t")) {
        return refuse(u"鍵コードにタブ文字は使用できません。", MessageIcon::Information);
    }
    if (contains(trimmedKey, u"\b")) {
        return refuse(u"鍵コードにバックスペースは使用できません。", MessageIcon::Information);
    }

    s_.SavedInput = text;
    if (removeAll(text, u"\r\n").empty()) {
        return refuse(u"暗号化する文字列が改行(CrLf)のみになっています。", MessageIcon::Warning);
    }
    if (removeAll(text, u"\n").empty()) {
        return refuse(u"暗号化する文字列が改行(Lf)のみになっています。", MessageIcon::Warning);
    }
    if (removeAll(text, u"\r").empty()) {
        return refuse(u"暗号化する文字列が改行(Cr)のみになっています。", MessageIcon::Warning);
    }
    if (removeAll(text, left(text, 1)).empty()) {
        return refuse(u"暗号化する文字列が同じ文字の連続になっています。", MessageIcon::Warning);
    }
    if (!askedLineEnds(text)) {
        return refuse({}, MessageIcon::Information);
    }
    if (contains(text, u"\b") && !s_.QuitRequested) {
        if (!confirmed(
                s_, ui_,
                u"本文に「バックスペース」が含まれています、「スペース」に置き換えますか？")) {
            return refuse({}, MessageIcon::Information);
        }
        ui_.pumpMessages();
        text = replaceAll(text, u"\b", u" ");
        ui_.setBoxText(TextBox::Upper, text);
    }
    text = withCrLfLineEnds(text);
    if (contains(text, u"\t")) {
        return refuse(u"本文中のタブ文字は使用できません。", MessageIcon::Information);
    }
    if (isWeakKey(ui_, key)) {
        return refuse(u"推測しやすい鍵コードです。", MessageIcon::Information);
    }

    ui_.enableStopButton();
    Text working = st_.packPhrases(s_, ui_, text);
    if (len(working) <= ShortPackedLength &&
        (contains(working, u"\r") || contains(working, u"\t"))) {
        working = text;
    }
    s_.KeyParameter = keyParameterOf(key);

    uint8_t repeated = 0;
    st_.checkRepeatedChars(s_, ui_, working, repeated);
    if (s_.stopRequested()) {
        return stopPath();
    }
    if (repeated != 0) {
        return refuse(u"繰り返し文字が多い、または総文字数に対して同じ文字が多いので解読防止のため"
                      u"暗号化できません。",
                      MessageIcon::Information);
    }

    st_.digestPoolAndKeyFive(s_, ui_, key);
    if (s_.stopRequested()) {
        return stopPath();
    }
    st_.digestSplit(s_, ui_);
    if (s_.stopRequested()) {
        return stopPath();
    }
    st_.digestOffsetAndSlice(s_, ui_, key);
    s_.KeyChecksumValue = 0;

    ui_.lockForCommand(true);
    st_.setKeyCodeEnc(s_, ui_);
    if (s_.StrengthLevel == 0) {
        s_.StrengthLevel = 1;
    }
    const char16_t letter = strengthLetter(s_.StrengthLevel);
    ui_.setStatus(Text(BusyStatus));

    working = st_.encodeText(s_, ui_, working);
    if (s_.stopRequested()) {
        return stopPath();
    }
    working.insert(working.begin(), letter);

    working = st_.encryptPasses(s_, ui_, working);
    if (s_.QuitRequested) {
        // The quit action: the program is closing; no further command starts.
        s_.ShuttingDown = true;
        scope_.keepBusy();
        ui_.closeMainWindow();
        return;
    }
    if (s_.AbortOrError) {
        return stopPath();
    }

    const std::optional<Text> cipher = makeCiphertext(s_, ui_, st_, working, key);
    if (!cipher) {
        return stopPath();
    }
    // Shown only when it decrypts to the text asked for, as of the moment the
    // command started (a day that ends meanwhile is no fault of the text).
    switch (checkCiphertext(s_, ui_, st_, *cipher, text, now)) {
    case CiphertextCheck::Decrypts:
        break;
    case CiphertextCheck::Stopped:
        return stopPath();
    case CiphertextCheck::Mismatch:
        return errorTrap(u"エンコードエラー。");
    }

    ui_.setBoxText(TextBox::Lower, *cipher);
    RefreshControls(s_, ui_);
    s_.EncryptCount = addByte(s_.EncryptCount, 1);
    s_.clearCommandKeys();
    ui_.setStatus(Text(DoneStatus));
    notify(s_, ui_, u"暗号化が完了しました。", MessageIcon::Information);
}

void EncryptRun::errorTrap(TextView message) {
    if (stoppedByUser()) {
        // A stop can cut a stage's text short so that the next stage raises
        // on it: still the user's stop, never an error box.
        return stopPath();
    }
    notify(s_, ui_, Text(message), MessageIcon::Warning);
    RefreshControls(s_, ui_);
    s_.clearCommandKeys();
}

} // namespace

void Command1_Click(Session& s, UiPort& ui, const CommandStages& stages) {
    if (s.CommandBusy) {
        return;
    }
    s.CommandBusy = true;
    s.SavedInput.clear();
    CommandScope scope(s);
    EncryptRun run(s, ui, stages, scope);
    try {
        run.run();
    } catch (const RuntimeError&) {
        run.errorTrap(u"暗号化コマンド実行中にエラーしました。");
    } catch (...) {
        // A failed invariant (InternalFault) or anything else the road should
        // never raise: an internal error, never a ciphertext and never a crash.
        run.errorTrap(u"エンコードエラー。");
    }
}

} // namespace korimaru
