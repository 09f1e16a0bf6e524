// What assistive technology gets of the windows, through Qt's accessibility
// interfaces and the events Qt hands to the platform's bridge (caught here by
// an update handler installed before korimaru's own, so that it sees what
// korimaru lets out): every control named, with its role, each caption tied
// to its control, no frame or window around a control, the key box never
// showing or reporting a typed character while its keys reach it as typed,
// the status line's changes announced, "too short" told in words, and the
// context menu from the keyboard.

#include "app/Accessibility.h"
#include "app/ContextMenu.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/WaitWindow.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Session.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <chrono>
#include <deque>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

using namespace korimaru;

namespace {

// One event as it left for the platform's bridge.
struct Sent {
    QAccessible::Event type;
    QObject* object;
    QAccessible::Role role;
    QString name;
    QString text;          // what a text or value change carries
    qsizetype removed = 0; // the lengths a replacement takes out and puts in
    qsizetype inserted = 0;
};

std::vector<Sent> sent;

void record(QAccessibleEvent* event) {
    Sent s{event->type(), event->object(), QAccessible::NoRole, {}, {}};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        s.role = iface->role();
        s.name = iface->text(QAccessible::Name);
        if (s.object == nullptr) {
            s.object = iface->object();
        }
    }
    switch (event->type()) {
    case QAccessible::TextInserted:
        s.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        s.text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        s.text = e->textRemoved() + e->textInserted();
        s.removed = e->textRemoved().size();
        s.inserted = e->textInserted().size();
        break;
    }
    case QAccessible::ValueChanged:
        s.text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    default:
        break;
    }
    sent.push_back(s);
}

QAccessibleInterface* iface(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// The named controls a user can reach with the keyboard.
QList<QWidget*> focusable(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty()) {
            controls.append(w);
        }
    }
    return controls;
}

QAccessible::Role expectedRole(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w) != nullptr) {
        return QAccessible::Button;
    }
    if (qobject_cast<const QCheckBox*>(w) != nullptr) {
        return QAccessible::CheckBox;
    }
    if (qobject_cast<const QComboBox*>(w) != nullptr) {
        return QAccessible::ComboBox;
    }
    return QAccessible::EditableText;
}

bool labelledBy(QWidget* control, QWidget* label) {
    const auto relations = iface(control)->relations(QAccessible::Label);
    return std::any_of(relations.begin(), relations.end(),
                       [label](const auto& r) { return r.first->object() == label; });
}

// Qt's AT-SPI bridge as it handles keys: each key the window system delivers
// to a window is taken there, held until the bus answers, and then posted
// back to the same window, which hands it to whatever has the focus by then.
// Here the answer comes `delay` later.
class HoldingBridge : public QObject {
public:
    explicit HoldingBridge(std::chrono::milliseconds delay) : delay_(delay) {}
    QString texts; // what a keystroke listener on the bus read

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !event->spontaneous() || !watched->isWindowType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        texts += key->text();
        held_.push_back({watched, std::make_unique<QKeyEvent>(
                                      key->type(), key->key(), key->modifiers(), key->text(),
                                      key->isAutoRepeat(), static_cast<quint16>(key->count()))});
        QTimer::singleShot(delay_, this, [this] {
            Held next = std::move(held_.front());
            held_.pop_front();
            if (next.window != nullptr) {
                QCoreApplication::postEvent(next.window, next.key.release());
            }
        });
        return true;
    }

private:
    struct Held {
        QPointer<QObject> window;
        std::unique_ptr<QKeyEvent> key;
    };
    std::chrono::milliseconds delay_;
    std::deque<Held> held_;
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(installJapaneseTranslations(*QCoreApplication::instance()));
        // Offscreen there is no bridge: the recorder stands in its place,
        // installed before the first window installs the program's guard.
        QAccessible::installUpdateHandler(&record);
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform != nullptr);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }

    void init() { sent.clear(); }

    void theWindowsAreAWindowAndADialog() {
        Session s;
        MainWindow main(s);
        NoticeWindow notice(s, nullptr);
        WaitWindow wait(s);
        QCOMPARE(iface(&main)->role(), QAccessible::Window);
        QCOMPARE(iface(&main)->text(QAccessible::Name), QStringLiteral("korimaru"));
        QCOMPARE(iface(&notice)->role(), QAccessible::Dialog);
        QCOMPARE(iface(&notice)->text(QAccessible::Name), QStringLiteral("korimaru  お知らせ"));
        QCOMPARE(iface(&wait)->role(), QAccessible::Window);

        // An interface Qt made for a window before the program's were installed
        // (the window is a plain widget then) gives way to the window's own.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface(&notice)));
        QAccessible::registerAccessibleInterface(new QAccessibleWidget(&notice));
        QCOMPARE(iface(&notice)->role(), QAccessible::Client);
        installAccessibility(notice);
        QCOMPARE(iface(&notice)->role(), QAccessible::Dialog);

        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QAccessible::Role boxRole = QAccessible::NoRole;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxRole = iface(box)->role();
                box->close();
            }
        });
        main.ui().showMessage(u"完了", MessageIcon::Information, MessageButtons::Ok);
        QVERIFY(boxRole == QAccessible::Dialog || boxRole == QAccessible::AlertMessage);
    }

    void everyControlIsNamedWithItsRoleAndNoFrameAroundIt() {
        Session s;
        MainWindow main(s);
        main.fillStrengthList();
        NoticeWindow notice(s, nullptr);
        for (QWidget* window : std::initializer_list<QWidget*>{&main, &notice}) {
            const QList<QWidget*> controls = focusable(window);
            QVERIFY(controls.size() >= 3);
            for (QWidget* control : controls) {
                const QString what =
                    window->objectName() + QLatin1Char('.') + control->objectName();
                QAccessibleInterface* i = iface(control);
                QVERIFY2(!i->text(QAccessible::Name).isEmpty(), qPrintable(what));
                QVERIFY2(i->role() == expectedRole(control), qPrintable(what));
                for (QAccessibleInterface* p = i->parent(); p != nullptr && p->object() != window;
                     p = p->parent()) {
                    QVERIFY2(p->role() != QAccessible::Window && p->role() != QAccessible::Dialog &&
                                 p->role() != QAccessible::Border,
                             qPrintable(what + QStringLiteral(" sits in a frame")));
                }
            }
        }
        for (QWidget* panel : {main.keyPanel(), main.strengthPanel(), main.statusPanel()}) {
            QCOMPARE(iface(panel)->role(), QAccessible::Grouping);
        }
        QCOMPARE(iface(main.inputBox())->text(QAccessible::Name), QStringLiteral("上部テキスト"));
        QCOMPARE(iface(main.resultBox())->text(QAccessible::Name), QStringLiteral("下部テキスト"));
        QCOMPARE(iface(main.keyBox())->text(QAccessible::Name), QStringLiteral("鍵コード"));
        // The list's edit field is a text of its own to a screen reader.
        QCOMPARE(iface(main.strengthList()->lineEdit())->text(QAccessible::Name),
                 QStringLiteral("暗号化難易度"));
        QVERIFY(iface(main.keyBox())->state().passwordEdit);
        // Buttons of the same caption say which box they act on.
        QVERIFY(iface(main.resetInputButton())->text(QAccessible::Description) !=
                iface(main.resetResultButton())->text(QAccessible::Description));
        QVERIFY(iface(main.copyInputButton())->text(QAccessible::Description) !=
                iface(main.copyResultButton())->text(QAccessible::Description));
    }

    void eachCaptionLabelsItsControl() {
        Session s;
        MainWindow w(s);
        QVERIFY(labelledBy(w.keyBox(), w.keyCaption()));
        QVERIFY(labelledBy(w.strengthList(), w.strengthCaption()));
        QVERIFY(labelledBy(w.statusLine(), w.statusCaption()));
    }

    void theKeyBoxNeverShowsOrReportsATypedCharacter() {
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString key = QStringLiteral("himitsu123");
        w.keyBox()->setFocus();
        QTest::keyClicks(w.keyBox(), key);
        QTest::keyClick(w.keyBox(), Qt::Key_Backspace);
        w.keyBox()->selectAll();
        QTest::keyClicks(w.keyBox(), QStringLiteral("zq"));
        w.keyBox()->setText(QStringLiteral("kagi-by-code"));
        w.resetKeyButton()->click();
        QTest::keyClicks(w.keyBox(), key);

        int changes = 0;
        for (const Sent& e : sent) {
            if (e.object != w.keyBox()) {
                continue;
            }
            changes += e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved ||
                       e.type == QAccessible::TextUpdated;
            for (QChar c : key + QStringLiteral("zqkagi-bycode")) {
                QVERIFY2(!e.text.contains(c) && !e.name.contains(c),
                         qPrintable(QStringLiteral("an event carries %1: %2").arg(c).arg(e.text)));
            }
        }
        QVERIFY(changes >= 10);
        // The text set over "zq" replaces it: the event takes out as many mask
        // characters as the box held, and puts in as many as it holds now.
        QVERIFY(std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
            return e.object == w.keyBox() && e.type == QAccessible::TextUpdated && e.removed == 2 &&
                   e.inserted == 12;
        }));

        QAccessibleInterface* i = iface(w.keyBox());
        QAccessibleTextInterface* text = i->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), key.size());
        int start = -1;
        int end = -1;
        const QString everything = text->text(0, text->characterCount()) +
                                   i->text(QAccessible::Value) +
                                   text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(everything.size(), 3 * key.size());
        for (QChar c : key) {
            QVERIFY(!everything.contains(c));
        }
        // Its words and sentences too, as a screen reader reads them when the
        // caret moves by one (the mask has none: it is one piece); each
        // answer comes, and is the mask or nothing.
        const int count = text->characterCount();
        for (auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            for (int offset : {0, 4, count - 1, count}) {
                for (const QString& piece :
                     {text->textAtOffset(offset, boundary, &start, &end),
                      text->textBeforeOffset(offset, boundary, &start, &end),
                      text->textAfterOffset(offset, boundary, &start, &end)}) {
                    QVERIFY(piece.size() <= count);
                    QVERIFY(piece.isEmpty() ||
                            (piece == QString(piece.size(), piece[0]) && !key.contains(piece[0])));
                }
            }
        }
        QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end).size(), count);
        QCOMPARE((QList<int>{start, end}), (QList<int>{0, count}));
        QCOMPARE(text->textAfterOffset(3, QAccessible::CharBoundary, &start, &end).size(), 1);
        QCOMPARE((QList<int>{start, end}), (QList<int>{4, 5}));
        QVERIFY(text->attributes(3, &start, &end).isEmpty());
        QCOMPARE((QList<int>{start, end}), (QList<int>{0, count}));
        // A part of the text: as many mask characters as the part holds,
        // none before its start or past its end.
        struct Part {
            int start;
            int end;
            int size;
        };
        for (const Part& p : {Part{2, 5, 3}, Part{0, -1, count}, Part{7, 99, count - 7},
                              Part{-3, 2, 2}, Part{5, 3, 0}}) {
            QCOMPARE(text->text(p.start, p.end).size(), p.size);
        }
        // The last character, and none past it.
        QCOMPARE(text->textAtOffset(count - 1, QAccessible::CharBoundary, &start, &end).size(), 1);
        QCOMPARE((QList<int>{start, end}), (QList<int>{count - 1, count}));
        for (const QString& past :
             {text->textAtOffset(count, QAccessible::CharBoundary, &start, &end),
              text->textAfterOffset(count - 1, QAccessible::CharBoundary, &start, &end)}) {
            QVERIFY(past.isEmpty());
            QCOMPARE((QList<int>{start, end}), (QList<int>{-1, -1}));
        }
    }

    // The key code typed is the key code used: keys typed at once after the
    // Tab that enters the key box, some of them still held by the bridge as
    // the focus arrives there, reach the box in the order typed, edits and
    // all, and travel as any password field's (a screen reader obscures them
    // by the box's role).
    void keysTypedIntoTheKeyBoxAreUsedAsTyped() {
        Session s;
        MainWindow w(s);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWindow* window = w.windowHandle();
        w.resultBox()->setEnabled(true);
        w.resultBox()->setPlainText(QStringLiteral("result"));
        w.copyResultButton()->setFocus();
        HoldingBridge bridge(std::chrono::milliseconds(5));
        QCoreApplication::instance()->installEventFilter(&bridge);

        const auto type = [window](const QList<int>& keys) {
            for (int key : keys) {
                if (key < 0x80) {
                    QTest::keyClick(window, static_cast<char>(key));
                } else {
                    QTest::keyClick(window, static_cast<Qt::Key>(key));
                }
                QTest::qWait(2);
            }
        };
        type({Qt::Key_Tab, 'a', 'b', 'c', Qt::Key_Backspace, 'd', Qt::Key_Left, 'e', Qt::Key_Home,
              'f', Qt::Key_End, 'g'});
        QTRY_COMPARE(w.keyBox()->text(), QStringLiteral("fabedg"));
        QCOMPARE(QApplication::focusWidget(), w.keyBox());
        for (QChar c : QStringLiteral("abcdefg")) {
            QVERIFY(bridge.texts.contains(c));
        }

        // The box's own rules hold for such keys: a paste, its length, and a
        // key clears the status line.
        w.ui().setStatus(u"完了");
        QGuiApplication::clipboard()->setText(QStringLiteral("-clip"));
        QTest::keyClick(window, 'v', Qt::ControlModifier);
        type(QList<int>(40, 'z'));
        QTRY_COMPARE(w.keyBox()->text().size(), 38);
        QVERIFY(w.keyBox()->text().startsWith(QStringLiteral("fabedg-clipzzz")));
        QVERIFY(w.statusLine()->text().isEmpty());
        QCoreApplication::instance()->removeEventFilter(&bridge);
    }

    void statusChangesAreAnnounced() {
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAccessibleInterface* line = iface(w.statusLine());
        QCOMPARE(line->role(), QAccessible::StatusBar);

        struct Case {
            QString status;
            bool announced;
        };
        for (const Case& c : {Case{QStringLiteral("完了"), true}, Case{QString(), false},
                              Case{QStringLiteral("クリップボードにコピー完了"), true}}) {
            sent.clear();
            w.ui().setStatus(toText(c.status));
            QCOMPARE(line->text(QAccessible::Name), c.status);
            const bool renamed = std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
                return e.type == QAccessible::NameChanged && e.object == w.statusLine() &&
                       e.name == c.status;
            });
            const auto shown = [&] {
                return std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
                    return e.type == QAccessible::ObjectShow &&
                           e.role == QAccessible::Notification && e.name == c.status;
                });
            };
            QVERIFY2(renamed, qPrintable(c.status));
            if (c.announced) {
                QTRY_VERIFY(shown());
            } else {
                QTest::qWait(400);
                QVERIFY(!shown());
            }
        }
        // Texts that follow each other fast are announced once, as the last.
        sent.clear();
        w.ui().setStatus(u"実行中…");
        w.ui().setStatus(u"完了");
        QTest::qWait(400);
        QStringList announced;
        for (const Sent& e : sent) {
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification) {
                announced.append(e.name);
            }
        }
        QCOMPARE(announced, QStringList{QStringLiteral("完了")});
        // And it waits until the window's events have calmed (a screen reader
        // drops what it finds queued in a flood): none while others go on.
        sent.clear();
        w.ui().setStatus(u"クリップボードにコピー完了");
        for (int i = 0; i < 20; ++i) {
            QAccessibleStateChangeEvent busy(w.inputBox(), QAccessible::State());
            QAccessible::updateAccessibility(&busy);
            QTest::qWait(30);
        }
        const auto announcedAt = [] {
            const auto e = std::find_if(sent.begin(), sent.end(), [](const Sent& x) {
                return x.type == QAccessible::ObjectShow && x.role == QAccessible::Notification;
            });
            return e == sent.end() ? -1 : static_cast<int>(e - sent.begin());
        };
        QTRY_VERIFY(announcedAt() >= 0);
        for (int i = announcedAt(); i < static_cast<int>(sent.size()); ++i) {
            QVERIFY(sent[static_cast<size_t>(i)].object != w.inputBox());
        }
        // The window's own clearing (a key going down in the key box) is seen
        // as well.
        sent.clear();
        QTest::keyClick(w.keyBox(), Qt::Key_A);
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
            return e.type == QAccessible::NameChanged && e.object == w.statusLine();
        }));
        // The wait window's progress line is announced the same way.
        WaitWindow wait(s);
        sent.clear();
        wait.setStatus(QStringLiteral("時刻を確認しています"));
        QCOMPARE(iface(wait.label2())->role(), QAccessible::StatusBar);
        QTRY_VERIFY(std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
            return e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification &&
                   e.name == QStringLiteral("時刻を確認しています");
        }));
    }

    // A command's lock moves the focus once, to the window, and its end gives
    // it back: it does not hop from one control the lock disables to the
    // next, each hop a round of events that a screen reader works through
    // before the command's status (past 50 queued, Orca drops that).
    void aCommandMovesTheFocusOnceEachWay() {
        Session s;
        MainWindow w(s);
        w.fillStrengthList();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (QWidget* start :
             {static_cast<QWidget*>(w.inputBox()), static_cast<QWidget*>(w.keyBox())}) {
            w.setIdleControls();
            start->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), start);
            sent.clear();
            // In the commands' order: the stop button is enabled first.
            w.enableStopButton();
            w.lockForCommand(true);
            const auto focusEvents = std::count_if(sent.begin(), sent.end(), [](const Sent& e) {
                return e.type == QAccessible::Focus;
            });
            QVERIFY2(focusEvents <= 1, qPrintable(start->objectName()));
            w.setIdleControls();
            QCOMPARE(QApplication::focusWidget(), start);
        }

        // The stop button, which the lock leaves enabled, keeps the focus.
        w.enableStopButton();
        w.stopButton()->setFocus();
        w.lockForCommand(true);
        QCOMPARE(QApplication::focusWidget(), w.stopButton());
        // Moved by the user meanwhile, the focus is not taken back.
        w.setIdleControls();
        w.keyBox()->setFocus();
        w.lockForCommand(false);
        w.enableStopButton();
        w.stopButton()->setFocus();
        w.setIdleControls();
        QVERIFY(QApplication::focusWidget() != w.keyBox());
        QVERIFY(QApplication::focusWidget() != &w);
        // A control disabled at the end does not leave it on the window.
        w.resultBox()->setEnabled(true);
        w.resultBox()->setPlainText(QStringLiteral("result"));
        w.setIdleControls();
        w.copyResultButton()->setFocus();
        w.lockForCommand(false);
        w.resultBox()->setPlainText(QString());
        w.setIdleControls();
        QVERIFY(!w.copyResultButton()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.inputBox());
    }

    void tooShortIsToldInWords() {
        Session s;
        MainWindow w(s);
        struct Case {
            QString text;
            bool tooShort;
        };
        const auto described = [](QWidget* box) {
            return iface(box)->text(QAccessible::Description);
        };
        const QString usualInput = described(w.inputBox());
        for (const Case& c :
             {Case{QStringLiteral("abcdef"), true}, Case{QStringLiteral("abcdefg"), false},
              Case{QString(), false}, Case{QStringLiteral("a"), true}}) {
            w.inputBox()->setPlainText(c.text);
            w.keyBox()->setText(c.text);
            for (QWidget* box :
                 {static_cast<QWidget*>(w.inputBox()), static_cast<QWidget*>(w.keyBox())}) {
                QCOMPARE(described(box) == tooShortText(), c.tooShort);
                QCOMPARE(box->toolTip() == tooShortText(), c.tooShort);
            }
            if (!c.tooShort) {
                QCOMPARE(described(w.inputBox()), usualInput);
            }
        }
        QVERIFY(std::any_of(sent.begin(), sent.end(), [&](const Sent& e) {
            return e.type == QAccessible::DescriptionChanged && e.object == w.keyBox();
        }));
    }

    void theContextMenuOpensFromTheKeyboard_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu, upper box") << 1 << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10, upper box") << 1 << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("Menu, result box") << 2 << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10, result box") << 2 << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void theContextMenuOpensFromTheKeyboard() {
        QFETCH(int, target);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPlainTextEdit* box = target == 1 ? w.inputBox() : w.resultBox();
        QPlainTextEdit* other = target == 1 ? w.resultBox() : w.inputBox();
        for (QPlainTextEdit* b : {box, other}) {
            b->setEnabled(true);
            b->setPlainText(QStringLiteral("abcdef\nghij"));
        }
        QTextCursor c = box->textCursor();
        c.setPosition(8);
        box->setTextCursor(c);
        box->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        s.MenuTarget = 0;
        w.statusLine()->setText(QStringLiteral("完了"));

        QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        ContextMenu* menu = w.contextMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(s.MenuTarget, target);
        QCOMPARE(s.ClipboardText, Text(u"clip"));
        QVERIFY(w.statusLine()->text().isEmpty());
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdef\nghij")); // nothing typed
        // At the text cursor, not at the mouse: its corner stands at the
        // bottom of the cursor's line (just above the corner, the cursor's
        // place; a line higher, the first line), at the cursor's left edge.
        const QPoint corner = box->viewport()->mapFromGlobal(menu->pos());
        QCOMPARE(box->cursorForPosition(corner - QPoint(0, 2)).position(), 8);
        QVERIFY(box->cursorForPosition(corner - QPoint(0, box->fontMetrics().lineSpacing() + 2))
                    .position() <= 6);
        QVERIFY(menu->selectAllAction()->isEnabled() && menu->pasteAction()->isEnabled());

        // Its access keys: W selects the whole text of the box it was opened on.
        QTest::keyClick(menu, Qt::Key_W);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(box->textCursor().selectedText().size(), 11);
        QVERIFY(!other->textCursor().hasSelection());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
