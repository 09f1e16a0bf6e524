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

#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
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

    // What the message boxes stand over: this window once it shows; while it
    // is still hidden (start-up), the window that stands in for it (the wait
    // window) when that shows, and otherwise nothing, which puts a box in
    // the middle of the screen.
    QWidget* messageParent();
    void setStandInWindow(QWidget* window) { standIn_ = window; }

    // ---- The controls, by role; each carries its form name as objectName ----
    QPlainTextEdit* inputBox() const { return inputBox_; }                // Text1
    QPlainTextEdit* resultBox() const { return resultBox_; }              // Text2
    QLineEdit* keyBox() const { return keyBox_; }                         // Text3
    QComboBox* strengthList() const { return strengthList_; }             // Combo1
    QLabel* statusLine() const { return statusLine_; }                    // Label3
    QPushButton* encryptButton() const { return encryptButton_; }         // Command1
    QPushButton* decryptButton() const { return decryptButton_; }         // Command2
    QPushButton* copyResultButton() const { return copyResultButton_; }   // Command4
    QPushButton* stopButton() const { return stopButton_; }               // Command5
    QPushButton* resetInputButton() const { return resetInputButton_; }   // Command6
    QPushButton* resetResultButton() const { return resetResultButton_; } // Command7
    QPushButton* copyInputButton() const { return copyInputButton_; }     // Command8
    QPushButton* resetKeyButton() const { return resetKeyButton_; }       // Command9
    QWidget* strengthPanel() const { return strengthPanel_; }             // Frame2
    QWidget* keyPanel() const { return keyPanel_; }                       // Frame3
    QWidget* statusPanel() const { return statusPanel_; }                 // Frame4
    QLabel* keyCaption() const { return keyCaption_; }                    // Label1
    QLabel* strengthCaption() const { return strengthCaption_; }          // Label2
    QLabel* arrowLabel() const { return arrowLabel_; }                    // Label4
    QLabel* statusCaption() const { return statusCaption_; }              // Label6
    ContextMenu* contextMenu() const { return contextMenu_; }

signals:
    // The window has closed for good: QuitRequested is set, and the program
    // ends. Whoever runs the event loop ends it on this signal, whatever other
    // window (a notice) is still open.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void connectHandlers();

    using Command = void (*)(Session&, UiPort&, const CommandStages&);
    void run(Command command);
    // Alt with the access key of one of the window's buttons.
    bool isAccessKey(const QKeyEvent* event) const;
    void clearStatus();
    void focusInputBox();
    bool boxEmpty(QPlainTextEdit* box) const;
    int boxLength(QPlainTextEdit* box) const;

    // The buttons as the boxes' contents allow them, the stop button off, and
    // the upper box on: what both the end of a command and a change of the
    // upper box set.
    void enableForBoxes();

    // Whether `box`'s committed text differs from `seen`, the text its change
    // handler last saw; `seen` then takes the new text. An input method's
    // events make a box report a change whatever they do (a composition
    // starting or cancelled, a preedit, a commit of nothing or of the text
    // it replaces), and the preedit is no part of the text.
    static bool textMoved(const QPlainTextEdit* box, QString& seen);

    // The handlers of the boxes and the strength list.
    void inputBoxChanged();
    void resultBoxChanged();
    void keyBoxChanged();
    // The strength list's picked item made the one its text spells.
    void pickItemOfText();
    bool pasteGuard(QKeyEvent* event);
    void boxMouseUp(QPlainTextEdit* box, QMouseEvent* event);
    // The Menu key or Shift+F10 in a box.
    void openMenuFromKeyboard(QPlainTextEdit* box);

    Session& session_;
    std::unique_ptr<QtUi> ui_;
    CommandStages stages_;
    int commandDepth_ = 0;
    bool closeWhenIdle_ = false;
    // The control that had the focus when a command locked the controls.
    QPointer<QWidget> focusBeforeLock_;
    QPointer<QWidget> standIn_;

    QPlainTextEdit* inputBox_ = nullptr;
    QPlainTextEdit* resultBox_ = nullptr;
    // The boxes' texts as their change handlers last saw them (both start
    // empty); every change, the commands' own included, passes the handler.
    QString inputSeen_;
    QString resultSeen_;
    QLineEdit* keyBox_ = nullptr;
    QComboBox* strengthList_ = nullptr;
    QLabel* keyCaption_ = nullptr;
    QLabel* strengthCaption_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QLabel* arrowLabel_ = nullptr;
    QLabel* statusCaption_ = nullptr;
    QPushButton* encryptButton_ = nullptr;
    QPushButton* decryptButton_ = nullptr;
    QPushButton* copyResultButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* resetInputButton_ = nullptr;
    QPushButton* resetResultButton_ = nullptr;
    QPushButton* copyInputButton_ = nullptr;
    QPushButton* resetKeyButton_ = nullptr;
    QWidget* strengthPanel_ = nullptr;
    QWidget* keyPanel_ = nullptr;
    QWidget* statusPanel_ = nullptr;
    ContextMenu* contextMenu_ = nullptr;
};

} // namespace korimaru
