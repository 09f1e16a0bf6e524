#include "app/StatusLineAccessible.h"

#include "app/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace korimaru {

namespace {

constexpr const char* StatusLineProperty = "korimaruStatusLine";
constexpr const char* AnnouncementTimer = "korimaruAnnouncement";
constexpr std::chrono::milliseconds AnnouncementQuiet{300};
constexpr std::chrono::milliseconds AnnouncementLongest{3000};
constexpr const char* AnnouncementSince = "korimaruAnnouncementSince";

// When the program's last accessibility event went out. Qt hands every event
// of the process to one plain function, with no object to hold state: the
// time is the process's too.
std::chrono::steady_clock::time_point lastEvent;

// The announcement inside the status bar: a notification whose name is the
// status line's text.
class StatusNotice : public QAccessibleInterface {
public:
    explicit StatusNotice(QLabel* label) : label_(label) {}

    bool isValid() const override { return label_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return label_ != nullptr ? label_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return label_ != nullptr ? QAccessible::queryAccessibleInterface(label_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && label_ != nullptr ? label_->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (label_ == nullptr) {
            return {};
        }
        return QRect(label_->mapToGlobal(QPoint(0, 0)), label_->size());
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = label_ == nullptr || label_->text().isEmpty() || !label_->isVisible();
        return s;
    }

private:
    QPointer<QLabel> label_;
};

// The status line: a status bar named by its text, with the notification as
// its one child.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar), notice_(new StatusNotice(label)),
          noticeId_(QAccessible::registerAccessibleInterface(notice_)) {}
    ~StatusLineAccessible() override { QAccessible::deleteAccessibleInterface(noticeId_); }
    StatusLineAccessible(const StatusLineAccessible&) = delete;
    StatusLineAccessible& operator=(const StatusLineAccessible&) = delete;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? notice_ : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == notice_ ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessibleInterface* notice() const { return notice_; }

private:
    QAccessibleInterface* notice_;
    QAccessible::Id noticeId_;
};

} // namespace

QAccessibleInterface* statusLineInterface(QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    return label != nullptr && label->property(StatusLineProperty).toBool()
               ? new StatusLineAccessible(label)
               : nullptr;
}

void noteAccessibilityEvent() {
    lastEvent = std::chrono::steady_clock::now();
}

void exposeAsStatusLine(QLabel* label) {
    label->setProperty(StatusLineProperty, true);
    renewInterface<StatusLineAccessible>(label);
    // The announcement waits for a quiet moment (at most a few seconds): a
    // screen reader that finds many events queued drops all but the focus's,
    // the announcement among them. Texts that follow each other faster than
    // that are announced once, as the last.
    auto* announce = new QTimer(label);
    announce->setObjectName(QString::fromLatin1(AnnouncementTimer));
    announce->setSingleShot(true);
    QObject::connect(announce, &QTimer::timeout, label, [label, announce] {
        if (label->text().isEmpty() || !QAccessible::isActive()) {
            return;
        }
        using namespace std::chrono;
        const auto now = steady_clock::now();
        const auto since = steady_clock::time_point(
            steady_clock::duration(label->property(AnnouncementSince).toLongLong()));
        const auto quiet = duration_cast<milliseconds>(now - lastEvent);
        if (quiet < AnnouncementQuiet && now - since < AnnouncementLongest) {
            announce->start(AnnouncementQuiet - quiet);
            return;
        }
        if (auto* line =
                dynamic_cast<StatusLineAccessible*>(QAccessible::queryAccessibleInterface(label))) {
            QAccessibleEvent shown(line->notice(), QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
    });
}

void setStatusLine(QLabel* label, const QString& text) {
    label->setText(text);
    if (!QAccessible::isActive()) {
        return;
    }
    // QLabel reports a new text only while it has no accessible name of its
    // own, and a cleared one not at all.
    QAccessibleEvent named(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    if (auto* announce = label->findChild<QTimer*>(QString::fromLatin1(AnnouncementTimer),
                                                   Qt::FindDirectChildrenOnly)) {
        label->setProperty(
            AnnouncementSince,
            static_cast<qlonglong>(std::chrono::steady_clock::now().time_since_epoch().count()));
        announce->start(AnnouncementQuiet);
    }
}

} // namespace korimaru
