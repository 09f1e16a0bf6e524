#pragma once

// frmMain, the program's one working window: the input box (Text1), the result
// box (Text2), the key box (Text3, masked), the strength list (Combo1), the
// command buttons and the status line (Label3), laid out on a fixed grid.
//
// The window owns the UiPort the commands see (QtUi) and the stages they run
// (CommandStages::standard()); its buttons run the commands of src/commands.
// While a command runs, the window keeps processing its messages at the
// command's pump points, so the stop button and closing the window act; a
// close confirmed meanwhile waits until the command has returned, and then
// the window goes.

#include "commands/CommandStages.h"
#include "runtime/Session.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korimaru {

class ContextMenu;
class QtUi;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The key box holds at most this many characters (UTF-16 code units).
    static constexpr int KeyCodeMaxLength = 38;

    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Fills the strength list with "暗号強度1".."暗号強度4" in that order and
    // sets its text to "暗号強度1", which through the list's change handler
    // makes the strength 1. Called once by the start-up road, which disables
    // the list again afterwards.
    void fillStrengthList();

    Session& session() { return session_; }
    // The window as the commands see it.
    QtUi& ui() { return *ui_; }
    // The stages the buttons run; tests may replace single ones.
    CommandStages& stages() { return stages_; }

    // ---- The controls' states, as the commands set them through QtUi ----
    void lockForCommand(bool panelsToo);
    void enableStopButton();
    void setIdleControls();
    // The quit action: the window goes as soon as the running command has
    // returned to it.
    void closeWhenIdle();

    // ---- The controls ----
    QPlainTextEdit* text1() const { return text1_; }    // upper box
    QPlainTextEdit* text2() const { return text2_; }    // lower box
    QLineEdit* text3() const { return text3_; }         // key box
    QComboBox* combo1() const { return combo1_; }       // strength list
    QLabel* label3() const { return label3_; }          // status line
    QPushButton* command1() const { return command1_; } // encrypt
    QPushButton* command2() const { return command2_; } // decrypt
    QPushButton* command4() const { return command4_; } // copy the lower box
    QPushButton* command5() const { return command5_; } // stop
    QPushButton* command6() const { return command6_; } // reset the upper box
    QPushButton* command7() const { return command7_; } // reset the lower box
    QPushButton* command8() const { return command8_; } // copy the upper box
    QPushButton* command9() const { return command9_; } // reset the key box
    QFrame* frame2() const { return frame2_; }
    QFrame* frame3() const { return frame3_; }
    QFrame* frame4() const { return frame4_; }
    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    QLabel* label4() const { return label4_; }
    QLabel* label6() const { return label6_; }
    ContextMenu* contextMenu() const { return menu_; }

signals:
    // The window has closed for good: QuitRequested is set, and the program
    // ends. Whoever runs the event loop ends it on this signal, whatever other
    // window (a notice) is still open.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void connectHandlers();

    using Command = void (*)(Session&, UiPort&, const CommandStages&);
    void run(Command command);
    void clearStatus();
    void focusInputBox();
    bool boxEmpty(QPlainTextEdit* box) const;
    int boxLength(QPlainTextEdit* box) const;

    // The buttons as the boxes' contents allow them, the stop button off, and
    // the upper box on: what both the end of a command and a change of the
    // upper box set.
    void enableForBoxes();

    // The handlers of the boxes and the strength list.
    void text1Changed();
    void text2Changed();
    void text3Changed();
    bool pasteGuard(QKeyEvent* event);
    void boxMouseUp(QPlainTextEdit* box, QMouseEvent* event);

    Session& session_;
    std::unique_ptr<QtUi> ui_;
    CommandStages stages_;
    int commandDepth_ = 0;
    bool closeWhenIdle_ = false;
    bool centred_ = false;

    QPlainTextEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label6_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    QPushButton* command8_ = nullptr;
    QPushButton* command9_ = nullptr;
    QFrame* frame2_ = nullptr;
    QFrame* frame3_ = nullptr;
    QFrame* frame4_ = nullptr;
    ContextMenu* menu_ = nullptr;
};

} // namespace korimaru
