#pragma once

// frmMain, the program's one working window. For now an empty shell that holds
// the controls the commands reach through QtUi: the upper and lower boxes
// (Text1, Text2), the key box (Text3), the strength list (Combo1) and the
// status line (Label3). Its exact layout, the buttons and the handlers come
// later, with the window itself.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korimaru {

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The key box holds at most this many characters (UTF-16 code units).
    static constexpr int KeyCodeMaxLength = 38;

    explicit MainWindow(QWidget* parent = nullptr);

    QPlainTextEdit* text1() const { return text1_; } // upper box
    QPlainTextEdit* text2() const { return text2_; } // lower box
    QLineEdit* text3() const { return text3_; }      // key box
    QComboBox* combo1() const { return combo1_; }    // strength list
    QLabel* label3() const { return label3_; }       // status line

private:
    QPlainTextEdit* text1_;
    QPlainTextEdit* text2_;
    QLineEdit* text3_;
    QComboBox* combo1_;
    QLabel* label3_;
};

} // namespace korimaru
