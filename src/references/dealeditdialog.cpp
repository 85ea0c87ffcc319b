#include "dealeditdialog.h"
#include "ui_dealeditdialog.h"

#include <QLocale>
#include <QMessageBox>

#include "commentlimit.h"
#include "importjson.h"
#include "viewconfig.h"

#include <cmath>
#include <cstdlib>

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {

const char kJournal[] = "journal";
const char kLastDeal[] = "last_saved_deal";
const char kDateTime[] = "date_time";
const char kDate[] = "date";
const char kTime[] = "time";

// Written so that an untouched text reads back as the same number.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

DealEditDialog::DealEditDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DealEditDialog)
{
    initResources();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->btnCancel, &QPushButton::clicked, this, &DealEditDialog::reject);
    connect(ui->btnOK, &QPushButton::clicked, this, &DealEditDialog::saveClicked);
    connect(ui->commentEdit, &QTextEdit::textChanged, this, &DealEditDialog::editTextChanged);
    loadLastDeal();
}

DealEditDialog::~DealEditDialog() = default;

void DealEditDialog::setDate(const QDate& date)
{
    ui->dateEdit->setDate(date);
}

void DealEditDialog::setTime(const QTime& time)
{
    ui->timeEdit->setTime(time);
}

void DealEditDialog::setPrice(double price)
{
    ui->price_edit->setText(numberText(price));
}

void DealEditDialog::setDirection(bool sell)
{
    ui->dirComboBox->setCurrentIndex(sell ? 1 : 0);
}

void DealEditDialog::setVolume(double volume)
{
    ui->volume_edit->setText(numberText(volume));
}

void DealEditDialog::setAccount(const QString& account)
{
    ui->accountLineEdit->setText(account);
}

void DealEditDialog::setTicker(const QString& ticker)
{
    ui->tickerLineEdit->setText(ticker);
}

void DealEditDialog::setComment(const QString& comment)
{
    ui->commentEdit->setText(comment);
}

double DealEditDialog::readNumber(const QString& text, bool* ok)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    QString written = text;
    written.replace(QLatin1Char('.'), locale.decimalPoint());
    bool converted = false;
    double value = locale.toDouble(written, &converted);
    if (!converted || !std::isfinite(value)) {
        converted = false;
        value = 0.0;
    }
    if (ok)
        *ok = converted;
    return value;
}

qint64 DealEditDialog::makeDealNumber(const QDateTime& at, std::time_t seed)
{
    const QDate date = at.date();
    const QTime time = at.time();
    const qint64 moment = qint64(date.year() % 2000) * 10000000000LL + qint64(date.month()) * 100000000LL
        + qint64(date.day()) * 1000000LL + qint64(time.hour()) * 10000LL + qint64(time.minute()) * 100LL
        + qint64(time.second());
    std::srand(static_cast<unsigned>(seed));
    const qint64 draw = std::rand() % 10000;
    return (moment * 100 + draw) * 100;
}

void DealEditDialog::editTextChanged()
{
    CommentLimit::apply(ui->commentEdit);
}

void DealEditDialog::saveClicked()
{
    const double price = readNumber(ui->price_edit->text());
    const double volume = readNumber(ui->volume_edit->text());
    if (volume == 0.0) {
        showError(tr("Amount can't be equal to zero"));
        return;
    }
    // The journal would drop a deal of a negative amount.
    if (volume < 0.0) {
        showError(tr("Amount can't be negative"));
        return;
    }
    if (price == 0.0) {
        showError(tr("Price can't be equal to zero"));
        return;
    }
    DealData deal;
    deal.account = ui->accountLineEdit->text();
    deal.secCode = ui->tickerLineEdit->text();
    deal.dateTime = QDateTime(ui->dateEdit->date(), ui->timeEdit->time(), Qt::LocalTime);
    deal.isSell = ui->dirComboBox->currentIndex() != 0;
    deal.price = price;
    deal.qty = volume;
    deal.comment = ui->commentEdit->toPlainText();
    // One reading of the clock for both, so that they always agree and a
    // second save within the same second repeats them.
    const std::time_t now = std::time(nullptr);
    deal.tradeNum = makeDealNumber(deal.dateTime, now);
    deal.orderNum = makeDealNumber(deal.dateTime, now);
    saveLastDeal();
    emit dealSaved(deal);
    reject();
}

void DealEditDialog::showError(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DealEditDialog::loadLastDeal()
{
    const Json::Value root = ImportJson().load();
    const Json::Value& deal = ImportJson::objectAt(ImportJson::objectAt(root, kJournal), kLastDeal);
    const Json::Value& dateTime = ImportJson::objectAt(deal, kDateTime);
    const Json::Value& date = ImportJson::objectAt(dateTime, kDate);
    const Json::Value& time = ImportJson::objectAt(dateTime, kTime);

    setPrice(ImportJson::doubleAt(deal, "price", 1.0));
    setVolume(ImportJson::doubleAt(deal, "volume", 1.0));
    const int sell = ImportJson::intAt(deal, "is_sell", 0);
    ui->dirComboBox->setCurrentIndex(sell == 0 || sell == 1 ? sell : -1);

    const QDate today = QDate::currentDate();
    const QDate storedDate(ImportJson::intAt(date, "year", today.year()), ImportJson::intAt(date, "month", today.month()),
                           ImportJson::intAt(date, "day", today.day()));
    if (storedDate.isValid())
        ui->dateEdit->setDate(storedDate);
    const QTime now = QTime::currentTime();
    const QTime storedTime(ImportJson::intAt(time, "hour", now.hour()), ImportJson::intAt(time, "minute", now.minute()),
                           ImportJson::intAt(time, "second", now.second()));
    if (storedTime.isValid())
        ui->timeEdit->setTime(storedTime);

    setTicker(ImportJson::stringAt(deal, "symbol"));
    setAccount(ImportJson::stringAt(deal, "account"));
}

void DealEditDialog::saveLastDeal()
{
    const QDate date = ui->dateEdit->date();
    const QTime time = ui->timeEdit->time();
    const double price = readNumber(ui->price_edit->text());
    const double volume = readNumber(ui->volume_edit->text());
    const int sell = ui->dirComboBox->currentIndex();
    const std::string symbol = ui->tickerLineEdit->text().toStdString();
    const std::string account = ui->accountLineEdit->text().toStdString();
    // Not remembering the deal is no reason to lose it: nothing is reported.
    ImportJson().update([&](Json::Value& root) {
        Json::Value& deal = ViewConfig::objectMember(ViewConfig::objectMember(root, kJournal), kLastDeal);
        deal["price"] = price;
        deal["volume"] = volume;
        deal["is_sell"] = sell;
        Json::Value& dateTime = ViewConfig::objectMember(deal, kDateTime);
        Json::Value& dateValue = ViewConfig::objectMember(dateTime, kDate);
        dateValue["day"] = date.day();
        dateValue["month"] = date.month();
        dateValue["year"] = date.year();
        Json::Value& timeValue = ViewConfig::objectMember(dateTime, kTime);
        timeValue["hour"] = time.hour();
        timeValue["minute"] = time.minute();
        timeValue["second"] = time.second();
        deal["symbol"] = symbol;
        deal["account"] = account;
    });
}
