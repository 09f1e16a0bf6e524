// The program's icon: drawn from its SVG at the sizes window systems ask for,
// and worn by every window once installed.

#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/WaitWindow.h"
#include "runtime/Session.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTest>

using namespace korimaru;

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAtEverySize() {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32, 48, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // A tile with rounded corners: the corner is see-through, the
            // middle is drawn (the dark keyhole on the light ring).
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            const QColor middle = image.pixelColor(size / 2, size / 2);
            QCOMPARE(middle.alpha(), 255);
            QVERIFY2(middle.lightness() < 96, qPrintable(QString::number(size)));
        }
    }

    void everyWindowWearsIt() {
        installProgramIcon();
        const qint64 key = QApplication::windowIcon().cacheKey();
        QVERIFY(!QApplication::windowIcon().isNull());
        Session s;
        MainWindow main(s);
        WaitWindow wait(s);
        NoticeWindow notice(s, {});
        QMessageBox box(QMessageBox::Warning, QStringLiteral("korimaru"), QStringLiteral("x"));
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{&main, &wait, &notice, &box}) {
            QCOMPARE(w->windowIcon().cacheKey(), key);
        }
    }
};

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
