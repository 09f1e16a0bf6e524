#include "app/Accessibility.h"

#include "app/MainWindow.h"
#include "app/MaskedBoxAccessible.h"
#include "app/StatusLineAccessible.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korimaru {

namespace {

// A box's description while it is not too short.
constexpr const char* UsualDescriptionProperty = "korimaruDescription";

// The program's windows: the main and the wait window are windows, the notice
// window a dialog.
QAccessible::Role windowRole(const QString& className) {
    if (className == QLatin1String("korimaru::MainWindow") ||
        className == QLatin1String("korimaru::WaitWindow")) {
        return QAccessible::Window;
    }
    if (className == QLatin1String("korimaru::NoticeWindow")) {
        return QAccessible::Dialog;
    }
    return QAccessible::NoRole;
}

QAccessibleInterface* korimaruInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        return maskedBoxInterface(widget);
    }
    if (className == QLatin1String("QLabel")) {
        return statusLineInterface(widget);
    }
    if (className == QLatin1String("korimaru::Panel")) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (const QAccessible::Role role = windowRole(className); role != QAccessible::NoRole) {
        return new QAccessibleWidget(widget, role);
    }
    return nullptr;
}

// ---- The program's update handler ----

// Qt's update handler is one plain function for the whole process, with no
// object to hold state: the handler it replaced is the process's too, and
// lives here.
QAccessible::UpdateHandler previousHandler = nullptr;
void handleEvent(QAccessibleEvent* event);

// Passes an event on to whoever would have had it without korimaru's handler:
// the handler installed before, or else the platform's bridge (which Qt calls
// only while no handler is installed; the bridge raises no event of its own
// while it sends one, so nothing passes meanwhile unmasked).
void passOn(QAccessibleEvent* event) {
    if (previousHandler != nullptr) {
        previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&handleEvent);
}

void handleEvent(QAccessibleEvent* event) {
    noteAccessibilityEvent();
    if (!passMasked(event, &passOn)) {
        passOn(event);
    }
}

} // namespace

void installAccessibility(QWidget& window) {
    // Qt's factories and its update handler are the process's own, not a
    // window's: installed once, for every window.
    static const bool installed = [] {
        QAccessible::installFactory(&korimaruInterface);
        previousHandler = QAccessible::installUpdateHandler(&handleEvent);
        return true;
    }();
    (void)installed;
    // Qt's interface for the plain widget the window was while its base class
    // was being made may be cached already.
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(&window);
    const QAccessible::Role role =
        windowRole(QString::fromLatin1(window.metaObject()->className()));
    if (now != nullptr && role != QAccessible::NoRole && now->role() != role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
    }
}

QString tooShortText() {
    return QStringLiteral("文字数が足りません（7文字以上）");
}

void describeControls(MainWindow& w) {
    const auto describe = [](QWidget* control, const QString& name, const QString& description) {
        if (!name.isEmpty()) {
            control->setAccessibleName(name);
        }
        control->setAccessibleDescription(description);
        control->setProperty(UsualDescriptionProperty, description);
    };
    const QString strength = QStringLiteral("暗号化難易度");
    describe(w.inputBox(), QStringLiteral("上部テキスト"),
             QStringLiteral("暗号化する文、または復号化する暗号文"));
    describe(w.resultBox(), QStringLiteral("下部テキスト"),
             QStringLiteral("暗号化または復号化の結果"));
    describe(w.keyBox(), QStringLiteral("鍵コード"), QString());
    describe(w.strengthList(), strength, QString());
    // The list's edit field is a text of its own on the bus: named as the list.
    if (QLineEdit* field = w.strengthList()->lineEdit()) {
        field->setAccessibleName(strength);
    }
    describe(w.stopButton(), {}, QStringLiteral("実行中の暗号化または復号化を中止します"));
    describe(w.encryptButton(), {},
             QStringLiteral("上部テキストを暗号化して下部テキストに出します"));
    describe(w.decryptButton(), {},
             QStringLiteral("上部テキストの暗号文を復号化して下部テキストに出します"));
    describe(w.copyInputButton(), {}, QStringLiteral("上部テキストをクリップボードにコピーします"));
    describe(w.resetInputButton(), {}, QStringLiteral("上部テキストを空にします"));
    describe(w.copyResultButton(), {},
             QStringLiteral("下部テキストをクリップボードにコピーします"));
    describe(w.resetResultButton(), {}, QStringLiteral("下部テキストを空にします"));
    describe(w.resetKeyButton(), {}, QStringLiteral("鍵コードを空にします"));

    // Each caption beside its control: the control's label for assistive
    // technology. (The captions carry no access key: a click on one still
    // goes to the upper box, and no key moves the focus by them.)
    w.keyCaption()->setBuddy(w.keyBox());
    w.strengthCaption()->setBuddy(w.strengthList());
    w.statusCaption()->setBuddy(w.statusLine());

    exposeAsStatusLine(w.statusLine());
    exposeAsMaskedBox(w.keyBox());
}

void describeShortness(QWidget* box, bool tooShort) {
    const QString description =
        tooShort ? tooShortText() : box->property(UsualDescriptionProperty).toString();
    if (box->accessibleDescription() != description) {
        box->setAccessibleDescription(description);
    }
    box->setToolTip(tooShort ? tooShortText() : QString());
}

} // namespace korimaru
