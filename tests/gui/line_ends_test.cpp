// The widget boundary's line-end mapping (app/LineEnds).

#include "app/LineEnds.h"
#include "gui/TextPrinting.h"

#include <QTest>

using namespace korimaru;

// Checks the two conversions between a widget's text and the program's Text, with data tables
// feeding each direction. Going in, every kind of break tested becomes CR LF; going out, CR LF, a
// lone CR and a lone LF each become one LF. The last two tests cover the round trip and the plain
// conversion, which maps nothing.
Q_DECLARE_METATYPE(korimaru::Text)

class LineEndsTest : public QObject {
    Q_OBJECT

private slots:
    void fromWidget_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<Text>("text");
        QTest::newRow("empty") << QString() << Text();
        QTest::newRow("no breaks") << QStringLiteral("暗号 ｶﾅ\tA") << Text(u"暗号 ｶﾅ\tA");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << Text(u"a\r\nb");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << Text(u"a\r\nb");
        QTest::newRow("lf") << QStringLiteral("a\nb\n") << Text(u"a\r\nb\r\n");
        QTest::newRow("lone cr") << QStringLiteral("\ra\r") << Text(u"\r\na\r\n");
        QTest::newRow("crlf stays one") << QStringLiteral("a\r\nb") << Text(u"a\r\nb");
        // A CR pairs only with an LF right after it, so here each character ends a line of its
        // own.
        QTest::newRow("lf cr is two") << QStringLiteral("a\n\rb") << Text(u"a\r\n\r\nb");
        QTest::newRow("no-break space kept") << QStringLiteral("a\u00a0b") << Text(u"a\u00a0b");
        QTest::newRow("breaks only") << QStringLiteral("\u2029\u2029") << Text(u"\r\n\r\n");
    }

    void fromWidget() {
        QFETCH(QString, widget);
        QFETCH(Text, text);
        QCOMPARE(textFromWidget(widget), text);
    }

    void forWidget_data() {
        QTest::addColumn<Text>("text");
        QTest::addColumn<QString>("widget");
        QTest::newRow("empty") << Text() << QString();
        QTest::newRow("crlf") << Text(u"a\r\nb\r\n") << QStringLiteral("a\nb\n");
        QTest::newRow("lone cr") << Text(u"a\rb") << QStringLiteral("a\nb");
        QTest::newRow("lone lf") << Text(u"a\nb") << QStringLiteral("a\nb");
        QTest::newRow("lf cr") << Text(u"\n\r") << QStringLiteral("\n\n");
        // The first CR stands alone and the second pairs with the LF: two breaks, not three.
        QTest::newRow("cr cr lf") << Text(u"\r\r\n") << QStringLiteral("\n\n");
        QTest::newRow("others kept")
            << Text(u"\u00a0\u3000\u2029") << QStringLiteral("\u00a0\u3000\u2029");
    }

    void forWidget() {
        QFETCH(Text, text);
        QFETCH(QString, widget);
        QCOMPARE(textForWidget(text), widget);
    }

    void crLfTextsRoundTrip() {
        // Breaks here are all CR LF, since a lone CR or LF would come back as CR LF and fail the
        // comparison.
        const Text text = u"一\r\n\r\n二\u00a0\r\nｶﾅ";
        QCOMPARE(textFromWidget(textForWidget(text)), text);
    }

    void plainConversionKeepsEveryUnit() {
        // The unpaired surrogate would be lost in a conversion that replaces invalid UTF-16.
        const Text text = u"\r\n\r\u2029\u00a0\xD800x";
        QCOMPARE(toText(toQString(text)), text);
        QCOMPARE(toQString(text).size(), qsizetype(text.size()));
    }
};

QTEST_MAIN(LineEndsTest)
#include "line_ends_test.moc"
