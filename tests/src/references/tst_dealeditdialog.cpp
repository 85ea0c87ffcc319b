#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTextEdit>
#include <QTimeEdit>
#include <QtTest>

#include <json/reader.h>
#include <json/value.h>

#include "dealeditdialog.h"
#include "windowtesting.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace {

// Where the program's settings store keeps its folder in the test's home.
QString dataFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Orvane/VelmoraTrade");
}

QString importPath()
{
    return dataFolder() + QStringLiteral("/import.json");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as the program's locale codec reads it; null when it does not parse.
Json::Value parsedFile(const QString& path)
{
    const std::string text = QTextCodec::codecForLocale()->toUnicode(readFile(path)).toUtf8().toStdString();
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(text, root, true))
        return Json::Value();
    return root;
}

QString stringOf(const Json::Value& v)
{
    return QString::fromStdString(v.asString());
}

template <typename T>
T* child(DealEditDialog& dialog, const char* name)
{
    return qobject_cast<T*>(WindowTesting::widgetNamed(&dialog, QLatin1String(name)));
}

struct Form
{
    explicit Form(DealEditDialog& d)
        : price(child<QLineEdit>(d, "price_edit"))
        , volume(child<QLineEdit>(d, "volume_edit"))
        , direction(child<QComboBox>(d, "dirComboBox"))
        , ticker(child<QLineEdit>(d, "tickerLineEdit"))
        , account(child<QLineEdit>(d, "accountLineEdit"))
        , date(child<QDateEdit>(d, "dateEdit"))
        , time(child<QTimeEdit>(d, "timeEdit"))
        , comment(child<QTextEdit>(d, "commentEdit"))
        , save(child<QPushButton>(d, "btnOK"))
        , cancel(child<QPushButton>(d, "btnCancel"))
    {
    }
    QLineEdit* price;
    QLineEdit* volume;
    QComboBox* direction;
    QLineEdit* ticker;
    QLineEdit* account;
    QDateEdit* date;
    QTimeEdit* time;
    QTextEdit* comment;
    QPushButton* save;
    QPushButton* cancel;
};

// The texts of the message boxes open over the dialog; closes them.
QStringList takeMessages(DealEditDialog& dialog)
{
    QStringList texts;
    for (QMessageBox* box : dialog.findChildren<QMessageBox*>()) {
        if (!box->isVisible())
            continue;
        texts << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->close();
    }
    return texts;
}

DealData onlyDeal(const QSignalSpy& spy)
{
    return spy.count() == 1 ? spy.at(0).at(0).value<DealData>() : DealData();
}

// A shown editor, with what it saves.
struct Editor
{
    Editor()
        : form(dialog)
        , saved(&dialog, &DealEditDialog::dealSaved)
    {
        dialog.show();
    }
    void save() { QTest::mouseClick(form.save, Qt::LeftButton); }

    DealEditDialog dialog;
    Form form;
    QSignalSpy saved;
};

const char kFullDeal[] = R"({"journal": {"last_saved_deal": {"price": 12.5, "volume": 3, "is_sell": 1,
    "date_time": {"date": {"day": 5, "month": 3, "year": 2013}, "time": {"hour": 9, "minute": 7, "second": 5}},
    "symbol": "SBER", "account": "ACC1"}}})";

// Stands for the date editor's initial date in the tables.
const QDate kInitialDate(1900, 1, 1);

} // namespace

class DealEditDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<DealData>();
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    }

    void init()
    {
        QLocale::setDefault(QLocale::c());
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        QVERIFY(QDir().mkpath(dataFolder()));
        QFile::remove(importPath());
        QFile::remove(importPath() + QStringLiteral(".bad"));
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        QTextCodec::setCodecForLocale(nullptr);
    }

    void theFormIsTheDealForm()
    {
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        QCOMPARE(dialog.objectName(), QStringLiteral("DealEditDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Deal Edit"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(f.price && f.volume && f.direction && f.ticker && f.account && f.date && f.time && f.comment);
        QCOMPARE(f.direction->count(), 2);
        QCOMPARE(f.direction->itemText(0), QStringLiteral("Buy"));
        QCOMPARE(f.direction->itemText(1), QStringLiteral("Sell"));
        QCOMPARE(f.save->text(), QStringLiteral("Save"));
        QCOMPARE(f.cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(f.save->isDefault());
        QCOMPARE(f.time->timeSpec(), Qt::LocalTime);
        for (QLineEdit* e : {f.price, f.volume, f.ticker, f.account}) {
            QVERIFY(e->inputMask().isEmpty());
            QCOMPARE(e->maxLength(), QLineEdit().maxLength());
        }
    }

    // The last saved deal fills the form; whatever is missing or of the
    // wrong type takes its own default.
    void theLastSavedDealFillsTheForm_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QDate>("date");      // null: today; kInitialDate: the form's own
        QTest::addColumn<QTime>("time");      // null: now
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<QString>("account");

        const QDate today;
        const QTime now;
        QTest::addRow("no file") << QByteArray() << "1" << "1" << 0 << today << now << "" << "";
        QTest::addRow("a whole deal") << QByteArray(kFullDeal) << "12.5" << "3" << 1 << QDate(2013, 3, 5)
                                      << QTime(9, 7, 5) << "SBER" << "ACC1";
        QTest::addRow("no day: today's day")
            << QByteArray(R"({"journal": {"last_saved_deal": {"date_time": {"date": {"month": 1, "year": 2013}}}}})")
            << "1" << "1" << 0 << QDate(2013, 1, QDate::currentDate().day()) << now << "" << "";
        QTest::addRow("is_sell 2: no direction")
            << QByteArray(R"({"journal": {"last_saved_deal": {"is_sell": 2}}})") << "1" << "1" << -1 << today << now
            << "" << "";
        QTest::addRow("is_sell -1: no direction")
            << QByteArray(R"({"journal": {"last_saved_deal": {"is_sell": -1}}})") << "1" << "1" << -1 << today << now
            << "" << "";
        QTest::addRow("is_sell as text: buy")
            << QByteArray(R"({"journal": {"last_saved_deal": {"is_sell": "1"}}})") << "1" << "1" << 0 << today << now
            << "" << "";
        QTest::addRow("price as text")
            << QByteArray(R"({"journal": {"last_saved_deal": {"price": "abc", "volume": 7}}})") << "1" << "7" << 0
            << today << now << "" << "";
        QTest::addRow("date_time a number")
            << QByteArray(R"({"journal": {"last_saved_deal": {"date_time": 5, "symbol": "RIM6"}}})") << "1" << "1" << 0
            << today << now << "RIM6" << "";
        QTest::addRow("hour as text: the current hour")
            << QByteArray(R"({"journal": {"last_saved_deal": {"date_time": {"time": {"hour": "x", "minute": 0,
                "second": 0}}}}})")
            << "1" << "1" << 0 << today << QTime(QTime::currentTime().hour(), 0, 0) << "" << "";
        QTest::addRow("no calendar date") << QByteArray(R"({"journal": {"last_saved_deal": {"date_time": {"date":
            {"day": 31, "month": 2, "year": 2013}}}}})") << "1" << "1" << 0 << kInitialDate << now << "" << "";
        QTest::addRow("symbol a number")
            << QByteArray(R"({"journal": {"last_saved_deal": {"symbol": 5, "account": ["A"]}}})") << "1" << "1" << 0
            << today << now << "" << "";
        QTest::addRow("journal an array")
            << QByteArray(R"({"journal": [1, 2]})") << "1" << "1" << 0 << today << now << "" << "";
        QTest::addRow("root an array") << QByteArray("[1, 2, 3]") << "1" << "1" << 0 << today << now << "" << "";
        QTest::addRow("not JSON") << QByteArray("{\"journal\": {{{") << "1" << "1" << 0 << today << now << ""
                                  << "";
        QTest::addRow("nested beyond the reader's limit") << QByteArray(5000, '[') << "1" << "1" << 0 << today << now
                                                          << "" << "";
        QTest::addRow("seven digits") << QByteArray(R"({"journal": {"last_saved_deal": {"price": 1234567.5,
            "volume": 0.000123456789}}})") << "1234567.5" << "0.000123456789" << 0 << today << now << "" << "";
        QTest::addRow("comments kept out of the values")
            << QByteArray("// last deal\n{\"journal\": {\"last_saved_deal\": {\"price\": 2 /* rub */}}}") << "2"
            << "1" << 0 << today << now << "" << "";
    }

    void theLastSavedDealFillsTheForm()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, price);
        QFETCH(QString, volume);
        QFETCH(int, direction);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, ticker);
        QFETCH(QString, account);

        if (!file.isEmpty())
            QVERIFY(writeFile(importPath(), file));
        Editor e;
        Form& f = e.form;
        QCOMPARE(f.price->text(), price);
        QCOMPARE(f.volume->text(), volume);
        QCOMPARE(f.direction->currentIndex(), direction);
        if (date.isNull())
            QCOMPARE(f.date->date(), QDate::currentDate());
        else if (date == kInitialDate)
            QCOMPARE(f.date->date(), QDateEdit().date());
        else
            QCOMPARE(f.date->date(), date);
        if (time.isNull())
            QVERIFY(qAbs(f.time->time().secsTo(QTime::currentTime())) <= 5);
        else
            QCOMPARE(f.time->time(), time);
        QCOMPARE(f.ticker->text(), ticker);
        QCOMPARE(f.account->text(), account);
        // Reading never changes the file.
        QCOMPARE(readFile(importPath()), file);
    }

    // A refused save shows one box over the dialog, keeps it open with its
    // values, emits nothing and writes nothing.
    void refusedSavesEmitAndWriteNothing_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("message");

        const QString amountZero = QStringLiteral("Error: Amount can't be equal to zero");
        const QString priceZero = QStringLiteral("Error: Price can't be equal to zero");
        const QString negative = QStringLiteral("Error: Amount can't be negative");
        QTest::addRow("0 and 0: the amount first") << "0" << "0" << amountZero;
        QTest::addRow("amount abc") << "10" << "abc" << amountZero;
        QTest::addRow("amount empty") << "10" << "" << amountZero;
        QTest::addRow("amount 1,234 with a decimal point") << "10" << "1,234" << amountZero;
        QTest::addRow("amount inf") << "10" << "inf" << amountZero;
        QTest::addRow("amount -3") << "10" << "-3" << negative;
        QTest::addRow("amount -3 and price 0") << "0" << "-3" << negative;
        QTest::addRow("price 0") << "0" << "2" << priceZero;
        QTest::addRow("price abc") << "abc" << "2" << priceZero;
        QTest::addRow("price nan") << "nan" << "2" << priceZero;
        QTest::addRow("price 0.0") << "0.0" << "2" << priceZero;
    }

    void refusedSavesEmitAndWriteNothing()
    {
        QFETCH(QString, price);
        QFETCH(QString, volume);
        QFETCH(QString, message);

        QVERIFY(writeFile(importPath(), kFullDeal));
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        f.price->setText(price);
        f.volume->setText(volume);
        QSignalSpy& saved = e.saved;
        e.save();
        // The box does not block: the click has returned with it open.
        const QList<QMessageBox*> boxes = dialog.findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->parentWidget(), static_cast<QWidget*>(&dialog));
        QCOMPARE(takeMessages(dialog), QStringList({message}));
        QCOMPARE(saved.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(f.price->text(), price);
        QCOMPARE(f.volume->text(), volume);
        QCOMPARE(readFile(importPath()), QByteArray(kFullDeal));
        QVERIFY(!QFile::exists(importPath() + QStringLiteral(".bad")));
    }

    // Price and amount: "." always, or the locale's decimal point; never
    // digit groups.
    void numbersAreReadInTheCurrentLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // 0: refused

        const QLocale c = QLocale::c();
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QTest::addRow("12,5 in Russian") << ru << "12,5" << 12.5;
        QTest::addRow("12.5 in Russian") << ru << "12.5" << 12.5;
        QTest::addRow("12.5 in C") << c << "12.5" << 12.5;
        QTest::addRow("12.5 in English") << en << "12.5" << 12.5;
        QTest::addRow("-7.25 in Russian: a negative price") << ru << "-7.25" << -7.25;
        QTest::addRow("1,234 in C") << c << "1,234" << 0.0;
        QTest::addRow("1,234 in English") << en << "1,234" << 0.0;
        QTest::addRow("12,5 in C") << c << "12,5" << 0.0;
        QTest::addRow("1 234 in Russian") << ru << QStringLiteral("1\u00a0234") << 0.0;
        QTest::addRow("1.2.3 in Russian") << ru << "1.2.3" << 0.0;
        QTest::addRow("exponent") << c << "1.5e3" << 1500.0;
    }

    void numbersAreReadInTheCurrentLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(double, value);

        QLocale::setDefault(locale);
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        QSignalSpy& saved = e.saved;
        // The same text as price and as amount; a negative amount is refused
        // on its own, so the sign is tried on the price alone.
        f.price->setText(text);
        f.volume->setText(value < 0 ? QStringLiteral("1") : text);
        e.save();
        if (value == 0.0) {
            QCOMPARE(takeMessages(dialog), QStringList({QStringLiteral("Error: Amount can't be equal to zero")}));
            QCOMPARE(saved.count(), 0);
            return;
        }
        QCOMPARE(takeMessages(dialog), QStringList());
        QCOMPARE(saved.count(), 1);
        const DealData deal = onlyDeal(saved);
        QCOMPARE(deal.price, value);
        QCOMPARE(deal.qty, value < 0 ? 1.0 : value);
    }

    // The deal as typed, numbered from its date and time.
    void aSavedDealCarriesTheForm()
    {
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        f.price->setText(QStringLiteral("12.5"));
        f.volume->setText(QStringLiteral("3"));
        f.direction->setCurrentIndex(1);
        f.ticker->setText(QStringLiteral(" SBER"));
        f.account->setText(QStringLiteral("ACC1 "));
        f.date->setDate(QDate(2013, 3, 5));
        f.time->setTime(QTime(9, 7, 5));
        dialog.setComment(QStringLiteral("<b>first</b> entry"));
        QSignalSpy& saved = e.saved;
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        e.save();
        QCOMPARE(takeMessages(dialog), QStringList());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());

        const DealData deal = onlyDeal(saved);
        QCOMPARE(deal.price, 12.5);
        QCOMPARE(deal.qty, 3.0);
        QVERIFY(deal.isSell);
        QCOMPARE(deal.secCode, QStringLiteral(" SBER"));
        QCOMPARE(deal.account, QStringLiteral("ACC1 "));
        QCOMPARE(deal.dateTime, QDateTime(QDate(2013, 3, 5), QTime(9, 7, 5), Qt::LocalTime));
        QCOMPARE(deal.dateTime.timeSpec(), Qt::LocalTime);
        QCOMPARE(deal.comment, QStringLiteral("first entry"));
        QVERIFY(deal.classCode.isEmpty());
        QVERIFY(deal.clientCode.isNull());
        const qint64 base = 1303050907050000LL;
        QVERIFY2(deal.tradeNum >= base && deal.tradeNum <= base + 999900, qPrintable(QString::number(deal.tradeNum)));
        QCOMPARE(deal.tradeNum % 100, 0);
        QCOMPARE(deal.orderNum, deal.tradeNum);
    }

    // The draw is added at the hundreds, so that it reaches into the seconds.
    void dealNumbersAreTheMomentWithADraw_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<qint64>("base");
        QTest::addRow("2013-03-05 09:07:05")
            << QDateTime(QDate(2013, 3, 5), QTime(9, 7, 5)) << qint64(1303050907050000LL);
        QTest::addRow("2000-01-01 00:00:00") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))
                                             << qint64(1010000000000LL);
        QTest::addRow("2024-12-31 23:59:59")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << qint64(2412312359590000LL);
    }

    void dealNumbersAreTheMomentWithADraw()
    {
        QFETCH(QDateTime, at);
        QFETCH(qint64, base);
        QSet<qint64> seen;
        for (std::time_t seed : {std::time_t(1), std::time_t(1700000000), std::time_t(1700000001)}) {
            const qint64 n = DealEditDialog::makeDealNumber(at, seed);
            QVERIFY2(n >= base && n <= base + 999900, qPrintable(QString::number(n)));
            QCOMPARE(n % 100, 0);
            // One seed, one number: two saves in one second agree.
            QCOMPARE(DealEditDialog::makeDealNumber(at, seed), n);
            seen.insert(n);
        }
        QVERIFY(seen.size() > 1);
    }

    // The file keeps the keys the dialog does not own, values unchanged, in
    // the locale's encoding; Cyrillic comes back to the next dialog.
    void savingKeepsTheWizardsKeys_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addRow("UTF-8") << QByteArray("UTF-8");
        QTest::addRow("Windows-1251") << QByteArray("Windows-1251");
    }

    void savingKeepsTheWizardsKeys()
    {
        QFETCH(QByteArray, codec);
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
        const QString wizard = QStringLiteral(
            "// the wizard's last choices\n"
            "{\"template\": \"Брокер Открытие\", \"account\": \"Счёт 1\", \"lastDir\": \"/home/трейдер\",\n"
            " \"templates\": {\"a\": [1, 2.5, \"три\"]},\n"
            " \"journal\": {\"note\": true, \"last_saved_deal\": {\"price\": 1, \"extra\": \"кept\"}}}\n");
        QVERIFY(writeFile(importPath(), QTextCodec::codecForLocale()->fromUnicode(wizard)));

        Editor e;
        Form& f = e.form;
        f.price->setText(QStringLiteral("101.25"));
        f.volume->setText(QStringLiteral("2"));
        f.direction->setCurrentIndex(0);
        f.ticker->setText(QStringLiteral("Сбербанк"));
        f.account->setText(QStringLiteral("Счёт 2"));
        f.date->setDate(QDate(2013, 3, 5));
        f.time->setTime(QTime(9, 7, 5));
        QSignalSpy& saved = e.saved;
        e.save();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(onlyDeal(saved).secCode, QStringLiteral("Сбербанк"));

        const Json::Value root = parsedFile(importPath());
        QVERIFY(root.isObject());
        QCOMPARE(stringOf(root["template"]), QStringLiteral("Брокер Открытие"));
        QCOMPARE(stringOf(root["account"]), QStringLiteral("Счёт 1"));
        QCOMPARE(stringOf(root["lastDir"]), QStringLiteral("/home/трейдер"));
        QCOMPARE(root["templates"]["a"].size(), 3u);
        QCOMPARE(root["templates"]["a"][1].asDouble(), 2.5);
        QCOMPARE(stringOf(root["templates"]["a"][2]), QStringLiteral("три"));
        QVERIFY(root["journal"]["note"].asBool());
        const Json::Value& deal = root["journal"]["last_saved_deal"];
        QCOMPARE(stringOf(deal["extra"]), QStringLiteral("кept"));
        QCOMPARE(deal["price"].asDouble(), 101.25);
        QCOMPARE(deal["volume"].asDouble(), 2.0);
        QCOMPARE(deal["is_sell"].asInt(), 0);
        QCOMPARE(deal["date_time"]["date"]["day"].asInt(), 5);
        QCOMPARE(deal["date_time"]["date"]["month"].asInt(), 3);
        QCOMPARE(deal["date_time"]["date"]["year"].asInt(), 2013);
        QCOMPARE(deal["date_time"]["time"]["hour"].asInt(), 9);
        QCOMPARE(deal["date_time"]["time"]["minute"].asInt(), 7);
        QCOMPARE(deal["date_time"]["time"]["second"].asInt(), 5);
        QCOMPARE(stringOf(deal["symbol"]), QStringLiteral("Сбербанк"));
        QCOMPARE(stringOf(deal["account"]), QStringLiteral("Счёт 2"));

        DealEditDialog next;
        Form g(next);
        QCOMPARE(g.ticker->text(), QStringLiteral("Сбербанк"));
        QCOMPARE(g.account->text(), QStringLiteral("Счёт 2"));
        QCOMPARE(g.price->text(), QStringLiteral("101.25"));
        QCOMPARE(g.date->date(), QDate(2013, 3, 5));
        QCOMPARE(g.time->time(), QTime(9, 7, 5));
    }

    // A stored direction of 2 shows none; saving gives a sale and stores -1.
    void noDirectionSavesASale()
    {
        QVERIFY(writeFile(importPath(), R"({"journal": {"last_saved_deal": {"is_sell": 2}}})"));
        Editor e;
        Form& f = e.form;
        QCOMPARE(f.direction->currentIndex(), -1);
        QSignalSpy& saved = e.saved;
        e.save();
        QCOMPARE(saved.count(), 1);
        QVERIFY(onlyDeal(saved).isSell);
        QCOMPARE(parsedFile(importPath())["journal"]["last_saved_deal"]["is_sell"].asInt(), -1);
    }

    // Prefilled values come back exactly, beyond six digits too.
    void prefilledValuesSaveUnchanged()
    {
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        dialog.setPrice(1234567.5);
        dialog.setVolume(0.000123456789);
        dialog.setDirection(true);
        dialog.setTicker(QStringLiteral("RIM6"));
        dialog.setAccount(QStringLiteral("A1"));
        dialog.setDate(QDate(2016, 4, 1));
        dialog.setTime(QTime(10, 0, 1));
        QCOMPARE(f.price->text(), QStringLiteral("1234567.5"));
        QCOMPARE(f.direction->currentIndex(), 1);
        dialog.setDirection(false);
        QCOMPARE(f.direction->currentIndex(), 0);
        QSignalSpy& saved = e.saved;
        e.save();
        const DealData deal = onlyDeal(saved);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(deal.price, 1234567.5);
        QCOMPARE(deal.qty, 0.000123456789);
        QVERIFY(!deal.isSell);
        QCOMPARE(deal.dateTime, QDateTime(QDate(2016, 4, 1), QTime(10, 0, 1)));
        const Json::Value root = parsedFile(importPath());
        const Json::Value& stored = root["journal"]["last_saved_deal"];
        QCOMPARE(stored["price"].asDouble(), 1234567.5);
        QCOMPARE(stored["volume"].asDouble(), 0.000123456789);
    }

    // Enter in a field saves, as the default button.
    void enterSaves()
    {
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy& saved = e.saved;
        f.price->setFocus();
        QTest::keyClick(f.price, Qt::Key_Return);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    void cancelSendsAndWritesNothing()
    {
        Editor e;
        DealEditDialog& dialog = e.dialog;
        Form& f = e.form;
        QSignalSpy& saved = e.saved;
        QTest::mouseClick(f.cancel, Qt::LeftButton);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(importPath()));
    }

    // A file that does not parse is kept aside; the new one holds the deal alone.
    void anUnreadableFileIsKeptAside()
    {
        const QByteArray broken("{\"template\": \"x\", ");
        QVERIFY(writeFile(importPath(), broken));
        Editor e;
        QSignalSpy& saved = e.saved;
        e.save();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(readFile(importPath() + QStringLiteral(".bad")), broken);
        const Json::Value root = parsedFile(importPath());
        QCOMPARE(root.getMemberNames(), std::vector<std::string>({"journal"}));
        QCOMPARE(root["journal"]["last_saved_deal"]["price"].asDouble(), 1.0);
    }

    // Without the folder nothing is remembered, but the deal still goes out.
    void aMissingFolderStillSavesTheDeal()
    {
        QVERIFY(QDir(dataFolder()).removeRecursively());
        Editor e;
        DealEditDialog& dialog = e.dialog;
        QSignalSpy& saved = e.saved;
        e.save();
        QCOMPARE(saved.count(), 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QFile::exists(importPath()));
    }

    // The comment keeps at most 1000 characters, cut before the cursor.
    void theCommentIsLimited()
    {
        Editor e;
        Form& f = e.form;
        const QString old(990, QLatin1Char('a'));
        const QString pasted = QStringLiteral("0123456789").repeated(5);
        f.comment->setPlainText(old);
        QTextCursor cursor = f.comment->textCursor();
        cursor.setPosition(0);
        f.comment->setTextCursor(cursor);
        QApplication::clipboard()->setText(pasted);
        f.comment->paste();
        QCOMPARE(f.comment->toPlainText(), pasted.left(10) + old);
        QSignalSpy& saved = e.saved;
        e.save();
        QCOMPARE(onlyDeal(saved).comment.size(), 1000);
    }
};

QTEST_MAIN(DealEditDialogTest)
#include "tst_dealeditdialog.moc"
