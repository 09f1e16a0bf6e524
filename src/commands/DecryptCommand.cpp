#include "commands/DecryptCommand.h"

#include "commands/CiphertextForm.h"
#include "commands/ClockGuards.h"
#include "commands/CommandEndings.h"
#include "commands/CommandTexts.h"
#include "commands/ExpiryHeader.h"
#include "commands/KeyParameter.h"
#include "commands/Strength.h"
#include "key/KeyDigest.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

#include <optional>

namespace korimaru {

namespace {

constexpr uint8_t MaxWrongKeys = 5;
constexpr uint8_t MaxDecryptions = 10;
constexpr int32_t MinKeyLength = 5;
constexpr int32_t MinCipherLength = 11;

constexpr std::u16string_view NotACiphertext = u"復号化する文字列ではありません。";
constexpr std::u16string_view TooLongCiphertext = u"復号化する文字列が長すぎます。";
constexpr std::u16string_view FailedMessage = u"中止、復号化エラー、鍵コード相違のいずれかです。";
constexpr std::u16string_view WrongResultMessage =
    u"復号化文字もしくは鍵コードのいずれかが正しくありません。";
constexpr std::u16string_view WrongResultStatus =
    u"復号化文字もしくは鍵コードのいずれかが違います。";
constexpr std::u16string_view ExpiredText = u"日付期限が過ぎています。";

// How one run of the road after the decrypt core ended.
enum class RoadEnd {
    Shown,   // the plain text is in the lower box
    Refused, // refused with its message and ending
    Stopped, // stopped by the user or by a close
    Failed,  // the second attempt failed: AbortOrError, not a stop
    Error,   // a run-time error, handled by the second attempt's own trap
};

class DecryptRun {
public:
    DecryptRun(Session& s, UiPort& ui, const CommandStages& st)
        : s_(s), ui_(ui), st_(st), wrongKeysAtStart_(s.WrongKeyCount) {}

    void run();
    void errorHandling();

private:
    // Algorithms shared by both attempts.
    std::optional<Text> road(bool firstAttempt);
    RoadEnd afterCore(Text r, bool firstAttempt);
    RoadEnd DecryptRetry();

    // One wrong key code for this command, unless it already cost one.
    void countWrongKey() {
        if (s_.WrongKeyCount == wrongKeysAtStart_) {
            s_.WrongKeyCount = addByte(s_.WrongKeyCount, 1);
        }
    }
    bool stoppedByUser() const { return s_.UserStop || s_.QuitRequested; }

    void plainRefusal(const Text& message, MessageIcon icon, bool countsWrongKey) {
        if (countsWrongKey) {
            countWrongKey();
        }
        notify(s_, ui_, message, icon);
        ui_.setStatus(u"");
        s_.PoolDigits.clear();
    }
    void restoringEnding(const Text& status) {
        RefreshControls(s_, ui_);
        s_.clearCommandKeys();
        ui_.setStatus(status);
        if (coreRan_) {
            s_.DecryptAttempt = 0;
        }
    }
    void stopEnding() { restoringEnding(Text(StopText)); }
    // A text no encryption writes: one wrong key code, the message, and the
    // message without its full stop in the status line.
    void notACiphertext(std::u16string_view message) {
        RefreshControls(s_, ui_);
        countWrongKey();
        notify(s_, ui_, Text(message), MessageIcon::Information);
        s_.clearCommandKeys();
        ui_.setStatus(Text(message.substr(0, message.size() - 1)));
    }

    Session& s_;
    UiPort& ui_;
    const CommandStages& st_;
    const uint8_t wrongKeysAtStart_;
    Text input_;
    bool coreRan_ = false;
};

void DecryptRun::run() {
    if (const auto guard = firedClockGuard(s_.StartTime, ui_.localNow())) {
        s_.SavedInput = ui_.boxText(TextBox::Upper);
        notify(s_, ui_, clockGuardMessage(*guard), MessageIcon::Information);
        RefreshControls(s_, ui_);
        return;
    }
    if (s_.WrongKeyCount >= MaxWrongKeys) {
        return plainRefusal(u"鍵コードを5回以上間違えたので暗号解読防止のため一度終了しないと使用"
                            u"できません。",
                            MessageIcon::Warning, false);
    }
    if (s_.DecryptCount >= MaxDecryptions) {
        return plainRefusal(u"解読防止のため復号化は10回以上の場合は起動し直して下さい。",
                            MessageIcon::Information, false);
    }
    // The key code is read here, once; both attempts take it from the
    // session, never from the box, which stays editable until the lock.
    s_.KeyCode = ui_.keyCodeText();
    const Text& key = s_.KeyCode;
    if (trimBlanksView(key).empty()) {
        return plainRefusal(Text(NoKeyCodeMessage), MessageIcon::Information, false);
    }
    if (len(key) < MinKeyLength) {
        return plainRefusal(u"鍵コードまたは復号化する文字が違います。", MessageIcon::Information,
                            true);
    }
    if (holdsNul(key)) {
        return plainRefusal(Text(NulKeyCodeMessage), MessageIcon::Information, false);
    }
    if (contains(key, u"\b") || contains(key, u"\t")) {
        return plainRefusal(u"鍵コードに使用出来ない文字が含まれています。",
                            MessageIcon::Information, true);
    }
    if (!ui_.boxText(TextBox::Lower).empty() && !s_.QuitRequested &&
        !confirmed(s_, ui_, Text(OverwriteQuestion))) {
        ui_.setStatus(u"");
        s_.PoolDigits.clear();
        return;
    }

    input_ = ui_.boxText(TextBox::Upper);
    s_.SavedInput = input_;
    // The length first: a whole file pasted is told so, without a search
    // through it.
    if (len(input_) > MaxCipherLength) {
        return notACiphertext(TooLongCiphertext);
    }
    if (contains(input_, u"\t") || contains(input_, u"\b") || contains(input_, u"\r") ||
        contains(input_, u"\n") || find(input_, u" ", 1, Compare::Folded) != 0 ||
        len(input_) < MinCipherLength) {
        return notACiphertext(NotACiphertext);
    }
    ui_.enableStopButton();

    const std::optional<Text> r = road(true);
    if (!r) {
        return stopEnding();
    }
    if (s_.DecryptAbort) {
        // The core's own error handling has told and counted the failure.
        s_.DecryptAbort = false;
        return stopEnding();
    }
    if (stoppedByUser()) {
        // A stop or a confirmed close: the stop ending, which also leaves the
        // window idle before it closes.
        return stopEnding();
    }
    if (s_.AbortOrError) {
        if (s_.WrongKeyCount != wrongKeysAtStart_) {
            // Not a silent failure: the core has already told and counted it.
            return stopEnding();
        }
        s_.AbortOrError = false;
        switch (DecryptRetry()) {
        case RoadEnd::Shown:
        case RoadEnd::Refused:
        case RoadEnd::Stopped:
            s_.DecryptAttempt = 0;
            return;
        case RoadEnd::Failed:
            notify(s_, ui_, Text(FailedMessage), MessageIcon::Information);
            countWrongKey();
            s_.DecryptAbort = false;
            return stopEnding();
        case RoadEnd::Error:
            countWrongKey();
            s_.DecryptAttempt = 0;
            return;
        }
        return;
    }
    s_.DecryptAttempt = 0;
    afterCore(*r, true);
}

std::optional<Text> DecryptRun::road(bool firstAttempt) {
    const Text& key = s_.KeyCode;
    st_.digestPoolAndKeyFive(s_, ui_, key);
    if (s_.stopRequested()) {
        return std::nullopt;
    }
    st_.digestSplit(s_, ui_);
    st_.digestOffsetAndSlice(s_, ui_, key);
    s_.KeyChecksumValue = 0;
    s_.KeyParameter = keyParameterOf(key);

    // Whatever sets a stop flag on the way makes the core return the empty
    // text at once; the road skips what is left of it, so that no stage gets a
    // text cut short by a stop.
    auto coreSkipped = [&]() -> std::optional<Text> {
        if (firstAttempt) {
            s_.DecryptAttempt = addByte(s_.DecryptAttempt, 1);
        }
        coreRan_ = true;
        return Text();
    };

    Text working = st_.keyUntranspose2(s_, ui_, trimBlanks(input_));
    ui_.lockForCommand(false);
    st_.setKeyCodeDec(s_, ui_);
    if (s_.stopRequested()) {
        return coreSkipped();
    }
    working = readCiphertext(s_, ui_, st_, working, key);
    if (s_.stopRequested()) {
        return coreSkipped();
    }
    working = st_.decryptPasses(s_, ui_, working);
    if (s_.stopRequested()) {
        return coreSkipped();
    }
    if (working.empty()) {
        raise(ErrorKind::InvalidArgument, "decrypt road: no strength letter");
    }
    s_.StrengthLevel = strengthOfLetter(working.front());
    working.erase(0, 1);

    ui_.setStatus(Text(BusyStatus));
    if (firstAttempt) {
        s_.DecryptAttempt = addByte(s_.DecryptAttempt, 1);
    }
    coreRan_ = true;
    return st_.decodeText(s_, ui_, working);
}

RoadEnd DecryptRun::afterCore(Text r, bool firstAttempt) {
    if (r == s_.SavedInput) {
        notify(s_, ui_, Text(WrongResultMessage), MessageIcon::Information);
        if (firstAttempt) {
            countWrongKey();
        }
        restoringEnding(Text(WrongResultStatus));
        return RoadEnd::Refused;
    }
    const auto today =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(ui_.localNow()));
    switch (CheckExpiryHeader(s_, ui_, st_, r, s_.KeyCode, today)) {
    case ExpiryCheck::Stopped:
        stopEnding();
        return RoadEnd::Stopped;
    case ExpiryCheck::Expired:
        notify(s_, ui_, Text(ExpiredText), MessageIcon::Information);
        if (firstAttempt) {
            countWrongKey();
        }
        restoringEnding(Text(ExpiredText));
        return RoadEnd::Refused;
    case ExpiryCheck::Accepted:
        break;
    }
    if (contains(r, u"\r") || contains(r, u"\t")) {
        r = st_.unpackPhrases(s_, ui_, r);
    }
    ui_.setBoxText(TextBox::Lower, r);
    RefreshControls(s_, ui_);
    s_.DecryptCount = addByte(s_.DecryptCount, 1);
    s_.SavedInput.clear();
    s_.clearCommandKeys();
    if (s_.UserStop) {
        // The unpacking does not stop: a stop pressed meanwhile leaves the
        // text shown and counted, and the stop button's word in the status
        // line, which the window's reset has just cleared.
        ui_.setStatus(Text(StoppedStatus));
    } else if (!s_.AbortOrError) {
        ui_.setStatus(Text(DoneStatus));
    }
    return RoadEnd::Shown;
}

RoadEnd DecryptRun::DecryptRetry() {
    s_.CommandBusy = true;
    s_.AbortOrError = false;
    ui_.setStatus(Text(BusyStatus));
    s_.SavedInput.clear();
    try {
        const std::optional<Text> r = road(false);
        if (!r) {
            stopEnding();
            return stoppedByUser() ? RoadEnd::Stopped : RoadEnd::Failed;
        }
        if (s_.stopRequested()) {
            stopEnding();
            return stoppedByUser() ? RoadEnd::Stopped : RoadEnd::Failed;
        }
        return afterCore(*r, false);
    } catch (...) {
        if (stoppedByUser()) {
            // A stop can cut a stage's text short so that the next stage
            // raises on it: still the user's stop, never an error or a count.
            stopEnding();
            return RoadEnd::Stopped;
        }
        // A run-time error, a failed invariant (InternalFault: a damaged or
        // foreign ciphertext can reach one) or anything else: the error path.
        notify(s_, ui_, u"中止、エラー、鍵コードの相違のいずれかです。", MessageIcon::Warning);
        RefreshControls(s_, ui_);
        s_.clearCommandKeys();
        s_.SavedInput.clear();
        ui_.setBoxText(TextBox::Lower, u"");
        ui_.setStatus(Text(StopText));
        return RoadEnd::Error;
    }
}

void DecryptRun::errorHandling() {
    if (stoppedByUser()) {
        // A stop can cut a stage's text short so that the next stage raises
        // on it: still the user's stop, never an error box or a count.
        return stopEnding();
    }
    notify(s_, ui_, Text(FailedMessage), MessageIcon::Warning);
    countWrongKey();
    RefreshControls(s_, ui_);
    s_.clearCommandKeys();
    s_.SavedInput.clear();
    ui_.setBoxText(TextBox::Lower, u"");
    ui_.setStatus(Text(StopText));
}

// The decrypt road reads the strength from its ciphertext into StrengthLevel,
// which the decrypt core needs; the strength of the next encryption is the
// one the list shows. Held for the whole command: when it ends, by any road,
// StrengthLevel is again the level of the list (the level it had when the
// command started, should the list show none of its items).
class ListedStrength {
public:
    ListedStrength(Session& s, const UiPort& ui) : s_(s), ui_(ui), atStart_(s.StrengthLevel) {}
    ~ListedStrength() {
        uint8_t listed = 0;
        try {
            listed = strengthOfItem(ui_.strengthText());
        } catch (...) {
            // Reading the list can fail only by running out of memory; the
            // level the command started with then stands in for it.
        }
        s_.StrengthLevel = listed != 0 ? listed : atStart_;
    }
    ListedStrength(const ListedStrength&) = delete;
    ListedStrength& operator=(const ListedStrength&) = delete;

private:
    Session& s_;
    const UiPort& ui_;
    const uint8_t atStart_;
};

} // namespace

void Command2_Click(Session& s, UiPort& ui, const CommandStages& stages) {
    if (s.CommandBusy) {
        return;
    }
    ListedStrength strength(s, ui);
    s.CommandBusy = true;
    s.AbortOrError = false;
    s.UserStop = false;
    s.DecryptAbort = false;
    ui.setStatus(Text(BusyStatus));
    s.SavedInput.clear();
    CommandScope scope(s);
    DecryptRun run(s, ui, stages);
    try {
        run.run();
    } catch (...) {
        // A run-time error, a failed invariant (InternalFault) or anything
        // else: the command's error handling, never a crash.
        run.errorHandling();
    }
}

} // namespace korimaru
