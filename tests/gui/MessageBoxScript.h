#pragma once

// Answers the message boxes a Qt test makes the window show: every box that
// opens is recorded and closed with the next scripted button (OK for a notice,
// Yes for a question unless scripted otherwise).

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>

class MessageBoxScript : public QObject {
public:
    MessageBoxScript() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &MessageBoxScript::answerOpenBox);
        timer_.start();
    }

    // The button that closes the next question.
    void answerNext(QMessageBox::StandardButton button) { answers_.push_back(button); }

    // While set, a box that opens stays open until it is cleared (or until
    // the test answers the box itself).
    bool paused = false;

    QStringList texts; // every box seen, in order
    QList<QMessageBox::Icon> icons;

private:
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (paused || box == nullptr || box->property("answered").toBool()) {
            return;
        }
        box->setProperty("answered", true);
        texts << box->text();
        icons << box->icon();
        QMessageBox::StandardButton button = QMessageBox::Ok;
        if (box->button(QMessageBox::Yes) != nullptr) {
            button = QMessageBox::Yes;
            if (!answers_.empty()) {
                button = answers_.front();
                answers_.pop_front();
            }
        }
        box->button(button)->click();
    }

    QTimer timer_;
    std::deque<QMessageBox::StandardButton> answers_;
};
