#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "modaldriver.h"
#include "traderdialog.h"

namespace {

QLineEdit* nameField(TraderDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("txtName"));
}

QPushButton* button(TraderDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TestTraderDialog : public QObject
{
    Q_OBJECT

private slots:
    void formAsGiven();
    void endings_data();
    void endings();
    void nameKeepsFortyCharacters_data();
    void nameKeepsFortyCharacters();
};

void TestTraderDialog::formAsGiven()
{
    TraderDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("TraderDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Strategy"));
    QVERIFY(nameField(dialog));
    QCOMPARE(nameField(dialog)->text(), QString());
    QCOMPARE(button(dialog, "btnOK")->text(), QStringLiteral("OK"));
    QCOMPARE(button(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
}

// How the dialog ends, from inside its own exec loop.
void TestTraderDialog::endings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending"); // "enter", "ok", "cancel", "escape"
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("emitted");

    QTest::addRow("Enter") << "Gamma" << "enter" << int(QDialog::Accepted) << 1;
    QTest::addRow("OK") << "Gamma" << "ok" << int(QDialog::Accepted) << 1;
    QTest::addRow("OK, empty") << "" << "ok" << int(QDialog::Accepted) << 1;
    QTest::addRow("Enter, blanks only") << "   " << "enter" << int(QDialog::Accepted) << 1;
    QTest::addRow("Cancel") << "Gamma" << "cancel" << int(QDialog::Rejected) << 0;
    QTest::addRow("Escape") << "Gamma" << "escape" << int(QDialog::Rejected) << 0;
}

void TestTraderDialog::endings()
{
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(int, result);
    QFETCH(int, emitted);

    TraderDialog dialog;
    dialog.setModal(true);
    QSignalSpy names(&dialog, &TraderDialog::nameChanged);
    ModalDriver::whenShown<TraderDialog>([&](TraderDialog* shown) {
        QLineEdit* field = nameField(*shown);
        QTest::keyClicks(field, typed);
        if (ending == QLatin1String("enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (ending == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(button(*shown, ending == QLatin1String("ok") ? "btnOK" : "btnCancel"), Qt::LeftButton);
        // Nothing may close it twice or send the name again.
        if (shown->isVisible())
            shown->done(-1);
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(names.count(), emitted);
    if (emitted)
        QCOMPARE(names.at(0).at(0).toString(), typed);
}

void TestTraderDialog::nameKeepsFortyCharacters_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("length");

    QTest::addRow("41 typed") << false << 41;
    QTest::addRow("50 pasted") << true << 50;
    QTest::addRow("40 pasted") << true << 40;
}

void TestTraderDialog::nameKeepsFortyCharacters()
{
    QFETCH(bool, pasted);
    QFETCH(int, length);

    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar('a' + i % 26);
    TraderDialog dialog;
    QSignalSpy names(&dialog, &TraderDialog::nameChanged);
    QLineEdit* field = nameField(dialog);
    if (pasted) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(field, text);
    }
    QCOMPARE(field->text(), text.left(40));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).toString(), text.left(40));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestTraderDialog)
#include "tst_traderdialog.moc"
