// The kit's texts measure as Qwt's plain texts do.
#include <QtTest>

#include <qwt_text.h>
#include <qwt_text_engine.h>

#include "chartfont.h"
#include "charttextengine.h"

class TestChartTextEngine : public QObject {
    Q_OBJECT

private slots:
    void measuresAsPlainText_data();
    void measuresAsPlainText();
    void takenOnlyThroughItsFormat();
};

void TestChartTextEngine::measuresAsPlainText_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    QTest::addRow("a label") << "" << 8.0 << "12,500";
    QTest::addRow("a bold title") << "arialbd.ttf" << 12.0 << "Chart of profit grouped by trades";
    QTest::addRow("another family") << "times.ttf" << 9.0 << "15, фев";
    QTest::addRow("large") << "arial.ttf" << 30.0 << "0";
    QTest::addRow("the small label again") << "" << 8.0 << "-1e+06";
}

void TestChartTextEngine::measuresAsPlainText()
{
    QFETCH(QString, font);
    QFETCH(double, size);
    QFETCH(QString, text);

    const QFont f = ChartFont::font(font, size);
    const QwtTextEngine* engine = QwtText::textEngine(ChartTextEngine::format());
    QVERIFY(dynamic_cast<const ChartTextEngine*>(engine));
    const QwtPlainTextEngine plain;
    // Asked twice, once found and once remembered.
    for (int round = 0; round < 2; ++round) {
        double margins[4];
        double expected[4];
        engine->textMargins(f, text, margins[0], margins[1], margins[2], margins[3]);
        plain.textMargins(f, text, expected[0], expected[1], expected[2], expected[3]);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(margins[i], expected[i]);
    }
    // As scales measure their labels.
    QwtText label(text, ChartTextEngine::format());
    QwtText plainLabel(text, QwtText::PlainText);
    label.setLayoutAttribute(QwtText::MinimumLayout);
    plainLabel.setLayoutAttribute(QwtText::MinimumLayout);
    QCOMPARE(label.textSize(f), plainLabel.textSize(f));
}

void TestChartTextEngine::takenOnlyThroughItsFormat()
{
    const QwtTextEngine* engine = QwtText::textEngine(ChartTextEngine::format());
    QVERIFY(QwtText::textEngine(QStringLiteral("12,500"), QwtText::AutoText) != engine);
    QVERIFY(QwtText::textEngine(QStringLiteral("<b>bold</b>"), QwtText::AutoText) != engine);
    QVERIFY(QwtText::textEngine(QwtText::PlainText) != engine);
}

QTEST_MAIN(TestChartTextEngine)
#include "tst_charttextengine.moc"
