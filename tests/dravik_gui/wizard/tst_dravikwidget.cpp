// The import wizard driven through its controls, as a trader uses it, with
// its own "import.json" in the test's configuration folder.
#include "dravikwidget.h"
#include "format.h"
#include "importcase.h"
#include "importclock.h"
#include "importjsonfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>


namespace {

enum PageIndex { FilePage, DelimiterPage, RolesPage, ValuesPage, RunPage };

// Two trades, the columns ticker, date, time, side, price, volume.
const char kTwoTrades[] = "SBER;02.01.2013;10:30:00;Buy;250.5;100\r\n"
                          "SBER;02.01.2013;10:31:00;Sell;251;100\r\n";
const char kTwoTradesDescribed[] = "2013-01-02 10:30:00 buy 250.5 100 SBER A1|2013-01-02 10:31:00 sell 251 100 SBER A1";

QString describe(const Parser::Trade& t)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(t.date.toString(Qt::ISODate), t.time.toString(QStringLiteral("hh:mm:ss")),
            t.isSell ? QStringLiteral("sell") : QStringLiteral("buy"), QString::number(t.price),
            QString::number(t.volume), t.ticker, t.account);
}

// "column:role column:role ..."
QList<QPair<int, int>> rolesOf(const QString& text)
{
    QList<QPair<int, int>> roles;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        roles << qMakePair(item.section(QLatin1Char(':'), 0, 0).toInt(), item.section(QLatin1Char(':'), 1, 1).toInt());
    return roles;
}

// One wizard and what it sent.
class Driver {
public:
    Driver()
        : wizard(new DravikWidget(nullptr))
    {
        QObject::connect(wizard, &DravikWidget::sgnlData, [this](Parser::Trade t) {
            events << QStringLiteral("data");
            trades << describe(t);
            records << t;
        });
        QObject::connect(wizard, &DravikWidget::sgnlFinish, [this]() { events << QStringLiteral("finish"); });
        QObject::connect(wizard, &DravikWidget::sgnlClose, [this]() { events << QStringLiteral("close"); });
        wizard->show();
    }
    ~Driver() { delete wizard.data(); }

    template <typename T>
    T* child(const QString& name) const
    {
        T* found = wizard ? wizard->findChild<T*>(name) : nullptr;
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(QLatin1String(name)); }
    int page() const { return child<QStackedWidget>(QStringLiteral("pages"))->currentIndex(); }
    QString text(const char* label) const { return child<QLabel>(QLatin1String(label))->text(); }
    QComboBox* selector(int column) const { return child<QComboBox>(QStringLiteral("roleSelector%1").arg(column)); }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    void chooseFile(const QString& path) const
    {
        child<QLineEdit>(QStringLiteral("pathEdit"))->setText(path);
        click("nextButton");
    }
    void chooseTemplate(const QString& name) const
    {
        auto* combo = child<QComboBox>(QStringLiteral("templateCombo"));
        combo->setCurrentIndex(combo->findData(name));
    }
    void setRoles(const QString& roles) const
    {
        for (const auto& role : rolesOf(roles))
            selector(role.first)->setCurrentIndex(role.second);
    }
    QStringList visibleValueFields() const
    {
        QStringList fields;
        for (const char* name : { "tickerEdit", "accountEdit", "dateEdit" }) {
            if (child<QWidget>(QLatin1String(name))->isVisible())
                fields << QLatin1String(name);
        }
        return fields;
    }
    // Fills the fields shown: "ticker=..;account=..;date=dd.MM.yyyy".
    void typeValues(const QString& values) const
    {
        for (const QString& item : values.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = item.section(QLatin1Char('='), 0, 0);
            const QString value = item.section(QLatin1Char('='), 1);
            if (key == QLatin1String("date"))
                child<QDateEdit>(QStringLiteral("dateEdit"))->setDate(QDate::fromString(value, QStringLiteral("dd.MM.yyyy")));
            else
                child<QLineEdit>(key + QStringLiteral("Edit"))->setText(value);
        }
    }
    // Past the roles page and the values page, if any, to the end of the run.
    void runWith(const QString& roles, const QString& values) const
    {
        setRoles(roles);
        click("nextButton");
        if (page() == ValuesPage) {
            typeValues(values);
            click("nextButton");
        }
    }
    bool deletedAfterEvents()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return wizard.isNull();
    }

    QPointer<DravikWidget> wizard;
    QStringList events;
    QStringList trades;
    QList<Parser::Trade> records;
};

} // namespace

class TestDravikWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importThroughThePages_data();
    void importThroughThePages();
    void cancelOrCloseSendsOnlyClose_data();
    void cancelOrCloseSendsOnlyClose();
    void nextWaitsForTheChecks_data();
    void nextWaitsForTheChecks();
    void onlyReportFilesAreRead_data();
    void onlyReportFilesAreRead();
    void theDelimiterPage_data();
    void theDelimiterPage();
    void aSavedTemplateImportsLikeTheFirstTime();
    void anInternalTemplateForTheRecognisedKind();
    void formatsTheReportNeeds();
    void replacingATemplateAsksFirst_data();
    void replacingATemplateAsksFirst();
    void noSecondRunAndNoCloseWhileRunning();
    void theChooserStartsInTheLastFolder();
    void aBrokenImportJsonStillOpens();
    void everyTextIsTranslated();
    void theWizardSpeaksRussian();

private:
    QString report(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

void TestDravikWidget::init()
{
    QVERIFY(m_dir.isValid());
    ImportJsonFiles::remove();
}

void TestDravikWidget::cleanup()
{
    ImportClock::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TestDravikWidget::report(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    return ImportJsonFiles::write(path, content) ? path : QString();
}

void TestDravikWidget::importThroughThePages_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("roles");
    QTest::addColumn<QStringList>("valueFields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("expected");

    QTest::addRow("kind-0 CSV, price and volume chosen, account typed")
        << "two.CSV" << QByteArray(kTwoTrades) << "4:5 5:6" << QStringList { "accountEdit" } << "account=A1"
        << kTwoTradesDescribed;
    QTest::addRow("typed date reaches every trade")
        << "nodate.txt"
        << QByteArray("GAZP;10:30:00;Buy;150;10\nGAZP;11:00:00;Sell;151;10\nGAZP;12:00:00;Buy;149.5;5\n") << "3:5 4:6"
        << QStringList { "accountEdit", "dateEdit" } << "account=A2;date=05.03.2013"
        << "2013-03-05 10:30:00 buy 150 10 GAZP A2|2013-03-05 11:00:00 sell 151 10 GAZP A2|"
           "2013-03-05 12:00:00 buy 149.5 5 GAZP A2";
    QTest::addRow("typed ticker and account")
        << "noticker.txt" << QByteArray("02.01.2013;10:30:00;Buy;250.5;100\n03.01.2013;11:30:00;Sell;252;50\n")
        << "3:5 4:6" << QStringList { "tickerEdit", "accountEdit" } << "ticker=LKOH;account=A3"
        << "2013-01-02 10:30:00 buy 250.5 100 LKOH A3|2013-01-03 11:30:00 sell 252 50 LKOH A3";
    QTest::addRow("header line, every role chosen")
        << "header.txt"
        << QByteArray("Date;Time;Side;Price;Qty;Ticker;Account\n"
                      "02.01.2013;10:30:00;Buy;250.5;100;SBER;B7\n"
                      "02.01.2013;10:31:00;Sell;251;100;SBER;B7\n")
        << "0:1 1:2 2:4 3:5 4:6 5:10 6:11" << QStringList() << ""
        << "2013-01-02 10:30:00 buy 250.5 100 SBER B7|2013-01-02 10:31:00 sell 251 100 SBER B7";
}

void TestDravikWidget::importThroughThePages()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, roles);
    QFETCH(QStringList, valueFields);
    QFETCH(QString, values);
    QFETCH(QString, expected);

    Driver d;
    d.chooseFile(report(fileName, content));
    QCOMPARE(d.page(), int(RolesPage));
    d.setRoles(roles);
    QVERIFY2(d.button("nextButton")->isEnabled(), qPrintable(d.text("checkMessage")));
    d.click("nextButton");
    if (valueFields.isEmpty()) {
        QCOMPARE(d.page(), int(RunPage));
    } else {
        QCOMPARE(d.page(), int(ValuesPage));
        QCOMPARE(d.visibleValueFields(), valueFields);
        d.typeValues(values);
        d.click("nextButton");
    }
    QCOMPARE(d.page(), int(RunPage));
    const QStringList trades = expected.split(QLatin1Char('|'));
    QCOMPARE(d.trades, trades);
    QCOMPARE(d.text("runStatus"), QStringLiteral("Read %1 trades.").arg(trades.size()));
    QCOMPARE(d.text("runHint"), QStringLiteral("You can save template now."));
    QCOMPARE(d.button("nextButton")->text(), QStringLiteral("Finish"));
    QVERIFY(!d.child<QWidget>(QStringLiteral("readingNotice"))->isVisible());

    d.click("nextButton");
    QStringList events;
    for (int i = 0; i < trades.size(); ++i)
        events << QStringLiteral("data");
    events << QStringLiteral("finish") << QStringLiteral("close");
    QCOMPARE(d.events, events);
    QVERIFY(d.deletedAfterEvents());
}

void TestDravikWidget::cancelOrCloseSendsOnlyClose_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("trades");
    for (const char* how : { "cancel", "close", "escape" }) {
        QTest::addRow("%s on the file page", how) << int(FilePage) << how << 0;
        QTest::addRow("%s on the roles page", how) << int(RolesPage) << how << 0;
        QTest::addRow("%s on the values page", how) << int(ValuesPage) << how << 0;
        QTest::addRow("%s after the run", how) << int(RunPage) << how << 2;
    }
}

void TestDravikWidget::cancelOrCloseSendsOnlyClose()
{
    QFETCH(int, page);
    QFETCH(QString, how);
    QFETCH(int, trades);

    Driver d;
    if (page != FilePage)
        d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
    if (page >= ValuesPage) {
        d.setRoles(QStringLiteral("4:5 5:6"));
        d.click("nextButton");
    }
    if (page == RunPage) {
        d.typeValues(QStringLiteral("account=A1"));
        d.click("nextButton");
    }
    QCOMPARE(d.page(), page);

    if (how == QLatin1String("cancel"))
        d.click("cancelButton");
    else if (how == QLatin1String("close"))
        QVERIFY(d.wizard->close());
    else
        QTest::keyClick(d.wizard, Qt::Key_Escape);

    QStringList events;
    for (int i = 0; i < trades; ++i)
        events << QStringLiteral("data");
    events << QStringLiteral("close");
    QCOMPARE(d.events, events);
    QVERIFY(d.deletedAfterEvents());
}

void TestDravikWidget::nextWaitsForTheChecks_data()
{
    QTest::addColumn<QString>("roles");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<QString>("message");

    QTest::addRow("as proposed") << "" << false << "No column has the role \"Price\".";
    QTest::addRow("price only") << "4:5" << false << "No column has the role \"Volume\".";
    QTest::addRow("price and volume") << "4:5 5:6" << true << "The report has no \"Account\"";
    QTest::addRow("no side") << "3:0 4:5 5:6" << false << "No column has the role \"Operation\".";
    QTest::addRow("signed volume for side and volume") << "3:0 4:5 5:7" << true << "The report has no \"Account\"";
    QTest::addRow("two date columns") << "4:5 5:6 2:1" << false
                                      << "The role \"Date\" is given to more than one column.";
    QTest::addRow("two time columns") << "4:5 5:6 1:2" << false
                                      << "The role \"Time\" is given to more than one column.";
    QTest::addRow("a side column that holds no side") << "4:5 5:6 3:0 0:4" << true
                                                      << "No value of column 1 reads as \"Operation\".";
}

void TestDravikWidget::nextWaitsForTheChecks()
{
    QFETCH(QString, roles);
    QFETCH(bool, nextEnabled);
    QFETCH(QString, message);

    Driver d;
    d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
    QCOMPARE(d.page(), int(RolesPage));
    for (int column = 0; column < 6; ++column) {
        QComboBox* selector = d.selector(column);
        QVERIFY(selector);
        // Every role but the point value, which only a template gives.
        QCOMPARE(selector->count(), 14);
        QCOMPARE(selector->itemText(13), QStringLiteral("Trade num."));
    }
    QCOMPARE(d.selector(0)->currentIndex(), 10);
    QCOMPARE(d.selector(1)->currentIndex(), 1);
    QCOMPARE(d.selector(2)->currentIndex(), 2);
    QCOMPARE(d.selector(3)->currentIndex(), 4);

    d.setRoles(roles);
    QCOMPARE(d.button("nextButton")->isEnabled(), nextEnabled);
    QVERIFY2(d.text("checkMessage").contains(message), qPrintable(d.text("checkMessage")));
    d.click("nextButton");
    QCOMPARE(d.page(), nextEnabled ? int(ValuesPage) : int(RolesPage));
}

void TestDravikWidget::onlyReportFilesAreRead_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");

    for (const char* suffix : { "txt", "csv", "CSV", "htm", "html", "xls", "xlsx", "rtf", "xml", "fp3" })
        QTest::addRow("missing .%s", suffix) << QStringLiteral("gone.%1").arg(QLatin1String(suffix)) << false
                                             << "does not exist";
    QTest::addRow(".txt") << "r.txt" << true << "";
    QTest::addRow(".TXT") << "r.TXT" << true << "not read";
    QTest::addRow(".pdf") << "r.pdf" << true << "not read";
    QTest::addRow("no suffix") << "report" << true << "not read";
    QTest::addRow("an empty report") << "empty.txt" << true << "holds no lines";
}

void TestDravikWidget::onlyReportFilesAreRead()
{
    QFETCH(QString, fileName);
    QFETCH(bool, exists);
    QFETCH(QString, message);

    const QByteArray content = fileName.startsWith(QLatin1String("empty")) ? QByteArray() : QByteArray(kTwoTrades);
    const QString path = exists ? report(fileName, content) : m_dir.filePath(fileName);
    Driver d;
    d.chooseFile(path);
    if (message.isEmpty()) {
        QCOMPARE(d.page(), int(RolesPage));
    } else {
        QCOMPARE(d.page(), int(FilePage));
        QVERIFY2(d.text("fileMessage").contains(message), qPrintable(d.text("fileMessage")));
    }
}

void TestDravikWidget::theDelimiterPage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("message");

    QTest::addRow("none found: a bar selected") << QByteArray("SBER|02.01.2013|10:30:00|Buy|250.5|100\n") << false << 4
                                                << 1 << "Columns found: 6.";
    QTest::addRow("asked for: the semicolon found")
        << QByteArray(kTwoTrades) << true << -1 << 0 << "Columns found: 6.";
    QTest::addRow("asked for: a dot selected")
        << QByteArray(kTwoTrades) << true << 7 << 1 << "Columns found: 4.";
}

void TestDravikWidget::theDelimiterPage()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, asked);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, message);

    Driver d;
    d.child<QCheckBox>(QStringLiteral("chooseDelimiterCheck"))->setChecked(asked);
    d.chooseFile(report(QStringLiteral("r.txt"), content));
    QCOMPARE(d.page(), int(DelimiterPage));
    auto* line = d.child<QLineEdit>(QStringLiteral("sampleLineEdit"));
    QCOMPARE(line->text(), QString::fromLatin1(content).section(QLatin1Char('\r'), 0, 0).trimmed());
    QCOMPARE(d.button("nextButton")->isEnabled(), asked);
    if (selectionStart >= 0)
        line->setSelection(selectionStart, selectionLength);
    QCOMPARE(d.text("delimiterMessage"), message);
    QVERIFY(d.button("nextButton")->isEnabled());
    d.click("nextButton");
    QCOMPARE(d.page(), int(RolesPage));
    const int columns = message.section(QLatin1Char(' '), 2, 2).remove(QLatin1Char('.')).toInt();
    QVERIFY(d.selector(columns - 1));
    QVERIFY(!d.wizard->findChild<QComboBox*>(QStringLiteral("roleSelector%1").arg(columns)));
}

void TestDravikWidget::aSavedTemplateImportsLikeTheFirstTime()
{
    const QByteArray journal = "{ \"journal\" : { \"last_saved_deal\" : { \"symbol\" : \"ГАЗП\", \"price\" : 12.5 } } }";
    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), QTextCodec::codecForLocale()->fromUnicode(QString::fromUtf8(journal))));
    const Json::Value journalBefore = ImportJsonFiles::document()["journal"];
    const QString path = report(QStringLiteral("broker.CSV"), kTwoTrades);

    QStringList firstTrades;
    {
        Driver d;
        d.chooseFile(path);
        d.runWith(QStringLiteral("4:5 5:6"), QStringLiteral("account=A1"));
        QCOMPARE(d.page(), int(RunPage));
        d.child<QLineEdit>(QStringLiteral("templateNameEdit"))->setText(QStringLiteral("  T1 "));
        d.click("saveTemplateButton");
        QCOMPARE(d.text("templateMessage"), QStringLiteral("Template \"T1\" saved."));
        firstTrades = d.trades;
        d.click("nextButton");
    }
    QCOMPARE(firstTrades, QString::fromLatin1(kTwoTradesDescribed).split(QLatin1Char('|')));

    Format format(path);
    format.doConstructor();
    const Json::Value root = ImportJsonFiles::document();
    const Json::Value& stored = root["templates"]["T1"];
    QVERIFY(stored.isObject());
    QVERIFY(stored["crc"].isUInt64());
    QCOMPARE(quint64(stored["crc"].asUInt64()), format.getCRC());
    QVERIFY(format.getCRC() != 0);
    const Json::Value& roles = stored["roles"];
    QCOMPARE(roles["0"].asInt(), 10);
    QCOMPARE(roles["1"].asInt(), 1);
    QCOMPARE(roles["2"].asInt(), 2);
    QCOMPARE(roles["3"].asInt(), 4);
    QCOMPARE(roles["4"].asInt(), 5);
    QCOMPARE(roles["5"].asInt(), 6);
    QCOMPARE(QString::fromStdString(stored["date"].asString()), QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(QString::fromStdString(root["account"].asString()), QStringLiteral("A1"));
    QVERIFY(root["journal"] == journalBefore);

    Driver fresh;
    fresh.chooseTemplate(QStringLiteral("T1"));
    fresh.chooseFile(path);
    QCOMPARE(fresh.page(), int(RolesPage));
    QCOMPARE(fresh.selector(4)->currentIndex(), 5);
    QCOMPARE(fresh.selector(5)->currentIndex(), 6);
    QVERIFY(fresh.button("nextButton")->isEnabled());
    fresh.click("nextButton");
    QCOMPARE(fresh.page(), int(ValuesPage));
    QCOMPARE(fresh.child<QLineEdit>(QStringLiteral("accountEdit"))->text(), QStringLiteral("A1"));
    fresh.click("nextButton");
    QCOMPARE(fresh.trades, firstTrades);
    QCOMPARE(QString::fromStdString(ImportJsonFiles::document()["template"].asString()), QStringLiteral("T1"));
    QVERIFY(ImportJsonFiles::document()["journal"] == journalBefore);
}

// A closed-position list named after its date: the internal template is
// offered, takes every trade's date from the name and asks only the account.
void TestDravikWidget::anInternalTemplateForTheRecognisedKind()
{
    ImportCase importCase(QStringLiteral("closed_positions"));
    QString error;
    QVERIFY2(importCase.load(&error), qPrintable(error));
    ImportClock::setFixed(importCase.clock());

    Driver d;
    d.child<QLineEdit>(QStringLiteral("pathEdit"))->setText(importCase.reportPath());
    QMetaObject::invokeMethod(d.child<QLineEdit>(QStringLiteral("pathEdit")), "editingFinished");
    QCOMPARE(d.child<QComboBox>(QStringLiteral("templateCombo"))->currentData().toString(),
        QStringLiteral("Closed positions"));
    d.click("nextButton");
    QCOMPARE(d.page(), int(RolesPage));
    QCOMPARE(d.selector(2)->currentIndex(), int(Ticker));
    d.click("nextButton");
    QCOMPARE(d.page(), int(ValuesPage));
    QCOMPARE(d.visibleValueFields(), QStringList { "accountEdit" });
    d.typeValues(QStringLiteral("account=FX-3"));
    d.click("nextButton");
    QCOMPARE(d.page(), int(RunPage));

    Parser numbers(importCase.reportPath());
    QCOMPARE(d.records.size(), importCase.expected().size());
    for (int i = 0; i < d.records.size(); ++i) {
        const QString difference
            = ImportCase::compare(d.records.at(i), importCase.expected().at(i), &numbers, importCase.reportPath());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// Dates no built-in format reads are read once the user gives their format.
void TestDravikWidget::formatsTheReportNeeds()
{
    Driver d;
    d.chooseFile(report(QStringLiteral("slashes.txt"),
        "SBER;2013/01/02;10:30:00;Buy;250.5;100\nSBER;2013/01/03;10:31:00;Sell;251;100\n"));
    QCOMPARE(d.page(), int(RolesPage));
    d.setRoles(QStringLiteral("4:5 5:6 1:1"));
    QVERIFY2(d.text("checkMessage").contains(QStringLiteral("No value of column 2 reads as \"Date\".")),
        qPrintable(d.text("checkMessage")));

    QStringList seen;
    QTimer::singleShot(0, [&]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("formatsDialog"))
            return;
        for (const char* name : { "dateFormatEdit", "timeFormatEdit", "dateTimeFormatEdit", "buyWordEdit" }) {
            auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
            seen << QStringLiteral("%1=%2%3").arg(QLatin1String(name), edit->text(),
                        edit->isReadOnly() ? QStringLiteral(" fixed") : QString());
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("dateFormatEdit"))->setText(QStringLiteral(" yyyy/MM/dd "));
        dialog->accept();
    });
    d.click("formatsButton");
    QCOMPARE(seen, QStringList({ "dateFormatEdit=", "timeFormatEdit=", "dateTimeFormatEdit=", "buyWordEdit=" }));
    QVERIFY2(!d.text("checkMessage").contains(QStringLiteral("reads as")), qPrintable(d.text("checkMessage")));

    d.click("nextButton");
    d.typeValues(QStringLiteral("account=A1"));
    d.click("nextButton");
    QCOMPARE(d.trades,
        QStringList({ "2013-01-02 10:30:00 buy 250.5 100 SBER A1", "2013-01-03 10:31:00 sell 251 100 SBER A1" }));
}

void TestDravikWidget::replacingATemplateAsksFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("storedVolumeRole");
    QTest::addColumn<QString>("message");

    QTest::addRow("replaced") << "T1" << "yes" << 7 << "Template \"T1\" saved.";
    QTest::addRow("kept") << "T1" << "no" << 6 << "";
    QTest::addRow("a new name is not asked for") << "T2" << "" << 7 << "Template \"T2\" saved.";
    QTest::addRow("an internal name") << "MetaQuotes statement" << "" << 6
                                      << "\"MetaQuotes statement\" is a template of the program and cannot be replaced.";
    QTest::addRow("a blank name") << "   " << "" << 6 << "";
}

void TestDravikWidget::replacingATemplateAsksFirst()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(int, storedVolumeRole);
    QFETCH(QString, message);

    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), "{ \"templates\" : { \"T1\" : { \"roles\" : { \"5\" : 6 } } } }"));
    Driver d;
    d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
    d.runWith(QStringLiteral("3:0 4:5 5:7"), QStringLiteral("account=A1"));
    QCOMPARE(d.page(), int(RunPage));
    d.child<QLineEdit>(QStringLiteral("templateNameEdit"))->setText(name);
    QCOMPARE(d.button("saveTemplateButton")->isEnabled(), !name.trimmed().isEmpty());

    QString asked;
    QTimer::singleShot(0, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->objectName();
        box->button(answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    d.click("saveTemplateButton");
    QCOMPARE(asked, answer.isEmpty() ? QString() : QStringLiteral("replaceTemplateQuestion"));
    QCOMPARE(d.text("templateMessage"), message);
    const QString stored = name.trimmed() == QLatin1String("T2") ? name : QStringLiteral("T1");
    QCOMPARE(ImportJsonFiles::document()["templates"][stored.toStdString()]["roles"]["5"].asInt(), storedVolumeRole);
    QVERIFY(!ImportJsonFiles::document()["templates"].isMember("MetaQuotes statement"));
}

void TestDravikWidget::noSecondRunAndNoCloseWhileRunning()
{
    Driver d;
    d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
    d.setRoles(QStringLiteral("4:5 5:6"));
    d.click("nextButton");
    d.typeValues(QStringLiteral("account=A1"));

    QStringList seenWhileRunning;
    QObject::connect(d.wizard, &DravikWidget::sgnlData, d.wizard, [&]() {
        if (!seenWhileRunning.isEmpty())
            return;
        if (d.wizard->close())
            seenWhileRunning << QStringLiteral("closed");
        QTest::mouseClick(d.button("cancelButton"), Qt::LeftButton);
        QTest::mouseClick(d.button("backButton"), Qt::LeftButton);
        QTest::keyClick(d.wizard, Qt::Key_Escape);
        for (const char* name : { "backButton", "cancelButton", "nextButton" }) {
            if (d.button(name)->isEnabled())
                seenWhileRunning << QLatin1String(name);
        }
        if (d.child<QWidget>(QStringLiteral("readingNotice"))->isVisible())
            seenWhileRunning << QStringLiteral("notice");
        seenWhileRunning << QStringLiteral("page %1").arg(d.page());
    });
    d.click("nextButton");
    QCOMPARE(seenWhileRunning, QStringList { QStringLiteral("page 4") });
    QCOMPARE(d.events, QStringList({ "data", "data" }));
    QVERIFY(d.wizard->isVisible());

    // Back to the roles and forward again: the trades are not sent again.
    d.click("backButton");
    QCOMPARE(d.page(), int(ValuesPage));
    d.click("nextButton");
    QCOMPARE(d.page(), int(RunPage));
    QCOMPARE(d.events, QStringList({ "data", "data" }));
    QCOMPARE(d.text("runStatus"), QStringLiteral("Read 2 trades."));
    QCOMPARE(d.button("nextButton")->text(), QStringLiteral("Finish"));
    d.click("nextButton");
    QCOMPARE(d.events, QStringList({ "data", "data", "finish", "close" }));
}

void TestDravikWidget::theChooserStartsInTheLastFolder()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const std::string folder = m_dir.path().toStdString();
    ImportJson().update([&folder](Json::Value& root) { root["lastDir"] = folder; });
    const QString path = other.filePath(QStringLiteral("two.CSV"));
    QVERIFY(ImportJsonFiles::write(path, kTwoTrades));

    Driver d;
    d.click("browseButton");
    auto* chooser = d.child<QFileDialog>(QStringLiteral("fileDialog"));
    QVERIFY(chooser);
    QCOMPARE(QDir(chooser->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    QCOMPARE(chooser->nameFilters().value(0),
        QStringLiteral("Reports (*.txt *.csv *.CSV *.htm *.html *.xls *.xlsx *.rtf *.xml *.fp3)"));
    emit chooser->fileSelected(path);
    chooser->reject();
    QCOMPARE(d.text("fileMessage"), QStringLiteral("Lines in the report: 2."));
    QCOMPARE(QString::fromStdString(ImportJsonFiles::document()["lastDir"].asString()), QFileInfo(path).absolutePath());
    d.click("nextButton");
    QCOMPARE(d.page(), int(RolesPage));
}

void TestDravikWidget::aBrokenImportJsonStillOpens()
{
    const QByteArray broken = "{ \"templates\" : { \"T1\" : ";
    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), broken));
    Driver d;
    auto* combo = d.child<QComboBox>(QStringLiteral("templateCombo"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemData(1).toString(), QStringLiteral("MetaQuotes statement"));
    QCOMPARE(combo->itemData(2).toString(), QStringLiteral("Closed positions"));
    d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
    d.runWith(QStringLiteral("4:5 5:6"), QStringLiteral("account=A1"));
    QCOMPARE(d.trades.size(), 2);
    QFile kept(ImportJsonFiles::keptAsidePath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), broken);
    QCOMPARE(QString::fromStdString(ImportJsonFiles::document()["account"].asString()), QStringLiteral("A1"));
}

// Every text of the wizard's sources is in the translation file, translated.
void TestDravikWidget::everyTextIsTranslated()
{
    auto sources = [](const QString& tsPath, QStringList* untranslated) {
        QFile file(tsPath);
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
                found << context + QStringLiteral("::") + source;
            } else if (xml.name() == QLatin1String("translation") && untranslated) {
                const bool unfinished = xml.attributes().value(QStringLiteral("type")) == QLatin1String("unfinished");
                if (unfinished || xml.readElementText().isEmpty())
                    *untranslated << context + QStringLiteral("::") + source;
            }
        }
        found.sort();
        return found;
    };
    QStringList untranslated;
    const QStringList shipped = sources(QStringLiteral(DRAVIK_TS), &untranslated);
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(untranslated, QStringList());

    const QString root = QFileInfo(QStringLiteral(DRAVIK_TS)).absolutePath() + QStringLiteral("/..");
    QTemporaryDir scratch;
    const QString fresh = scratch.filePath(QStringLiteral("fresh.ts"));
    QStringList arguments { QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none") };
    const QDir wizardSources(root + QStringLiteral("/wizard"));
    for (const QString& name : wizardSources.entryList({ "*.cpp", "*.h", "*.ui" }, QDir::Files))
        arguments << wizardSources.filePath(name);
    arguments << root + QStringLiteral("/parsing/format.cpp") << QStringLiteral("-ts") << fresh;
    QProcess lupdate;
    lupdate.start(QStringLiteral(DRAVIK_LUPDATE), arguments);
    QVERIFY(lupdate.waitForFinished(60000));
    QCOMPARE(lupdate.exitCode(), 0);
    QCOMPARE(sources(fresh, nullptr), shipped);
}

void TestDravikWidget::theWizardSpeaksRussian()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(DRAVIK_QM)));
    QCoreApplication::installTranslator(&translator);
    {
        Driver d;
        QCOMPARE(d.wizard->windowTitle(), QStringLiteral("Импорт отчёта"));
        QCOMPARE(d.button("nextButton")->text(), QStringLiteral("&Далее >"));
        d.chooseFile(report(QStringLiteral("two.CSV"), kTwoTrades));
        QCOMPARE(d.selector(4)->itemText(5), QStringLiteral("Цена"));
        QVERIFY2(d.text("checkMessage").contains(QStringLiteral("«Цена»")), qPrintable(d.text("checkMessage")));
        d.runWith(QStringLiteral("4:5 5:6"), QStringLiteral("account=A1"));
        QCOMPARE(d.text("runStatus"), QStringLiteral("Прочитано сделок: 2."));
        QCOMPARE(d.button("nextButton")->text(), QStringLiteral("Готово"));
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestDravikWidget)
#include "tst_dravikwidget.moc"
