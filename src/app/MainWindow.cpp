#include "app/MainWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace korimaru {

namespace {

QPlainTextEdit* makeTextBox(const char* name, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), text1_(makeTextBox("Text1", this)), text2_(makeTextBox("Text2", this)),
      text3_(new QLineEdit(this)), combo1_(new QComboBox(this)), label3_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("korimaru"));

    // The key box masks what is typed, so the key code never shows on screen; a
    // masked line edit also refuses to copy, cut or drag its text.
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->setMaxLength(KeyCodeMaxLength);
    text3_->setEchoMode(QLineEdit::Password);

    // The start-up road fills the four strengths.
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);

    // The status line shows its text as it is, never as markup.
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setTextFormat(Qt::PlainText);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("鍵コード："), this));
    keyRow->addWidget(text3_, 1);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(new QLabel(QStringLiteral("暗号化難易度："), this));
    bottomRow->addWidget(combo1_);
    bottomRow->addWidget(new QLabel(QStringLiteral("ステータス："), this));
    bottomRow->addWidget(label3_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1_, 1);
    layout->addWidget(text2_, 1);
    layout->addLayout(keyRow);
    layout->addLayout(bottomRow);

    resize(594, 467); // the original window's client area at 96 DPI; fixed later
}

} // namespace korimaru
