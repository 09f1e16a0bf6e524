// What assistive technology gets of the windows, through Qt's accessibility
// interfaces and the events Qt hands to the platform's bridge (caught here by
// an update handler installed before the program's own guard, so that it
// sees what the guard lets out): every control named, with its role, each
// caption tied to its control, no frame or window around a control, the key
// box never showing or reporting a typed character, the status line's changes
// announced, "too short" told in words, and the context menu from the
// keyboard.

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
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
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
    QString text; // what a text or value change carries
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

// The keys that reach an application filter as the window system delivered
// them: what Qt's AT-SPI bridge hands to every keystroke listener on the bus.
class KeysAsDelivered : public QObject {
public:
    QString texts;
    QList<int> keys;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            event->spontaneous()) {
            texts += static_cast<QKeyEvent*>(event)->text();
            keys.append(static_cast<QKeyEvent*>(event)->key());
        }
        return false;
    }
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
    }

    void noKeyTypedIntoTheKeyBoxReachesTheBridge() {
        Session s;
        MainWindow w(s);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWindow* window = w.windowHandle();
        // Installed last, it runs before every other filter, as the bridge's
        // own does again each time a listener comes or goes on the bus.
        KeysAsDelivered bridge;
        QCoreApplication::instance()->installEventFilter(&bridge);
        const auto type = [window](const QString& text, Qt::KeyboardModifiers modifiers = {}) {
            for (QChar c : text) {
                QTest::keyClick(window, c.toLatin1(), modifiers);
            }
        };

        w.inputBox()->setEnabled(true);
        w.inputBox()->setFocus();
        type(QStringLiteral("up"));
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("up"));
        QVERIFY(bridge.texts.contains(u'u') && bridge.texts.contains(u'p'));

        bridge.texts.clear();
        bridge.keys.clear();
        w.keyBox()->setFocus();
        const QString key = QStringLiteral("himitsu123");
        type(key);
        QTest::keyClick(window, 'K', Qt::ShiftModifier);
        QTest::keyClick(window, 'x', Qt::AltModifier); // no access key: typed
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Left);
        type(QStringLiteral(" q"));
        QCOMPARE(w.keyBox()->text(), QStringLiteral("himitsu123 qK"));
        // None of its keys: one that types nothing, held by the bridge until
        // the bus answers, would come after the characters typed behind it.
        QVERIFY2(bridge.keys.isEmpty(), qPrintable(bridge.texts));
        // Out of the box, the keys reach it again, but for the release of one
        // still down from the box (typed fast, the last character comes up
        // after Tab went down).
        QTest::keyPress(window, 'w');
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyRelease(window, 'w');
        QCOMPARE(QApplication::focusWidget(), w.resetKeyButton());
        QTest::keyClick(window, Qt::Key_Shift);
        QVERIFY(!bridge.keys.isEmpty());
        QCOMPARE(bridge.keys.count(Qt::Key_Shift), bridge.keys.size());
        bridge.keys.clear();
        w.keyBox()->setFocus();

        // The box's own rules hold for such keys: a paste, its length, and a
        // key clears the status line.
        QGuiApplication::clipboard()->setText(QStringLiteral("-clip"));
        QTest::keyClick(window, 'v', Qt::ControlModifier);
        QCOMPARE(w.keyBox()->text(), QStringLiteral("himitsu123 qw-clipK"));
        w.ui().setStatus(u"完了");
        type(QString(40, QLatin1Char('z')));
        QCOMPARE(w.keyBox()->text().size(), 38);
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(bridge.keys.isEmpty());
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
        // At the text cursor, not at the mouse.
        QVERIFY((menu->pos() - textCursorPoint(box)).manhattanLength() <= 2);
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
