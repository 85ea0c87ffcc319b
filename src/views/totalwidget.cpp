#include "totalwidget.h"
#include "ui_totalwidget.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableWidgetItem>

#include "displayprecision.h"
#include "tableexport.h"

namespace {

typedef DatabaseGateway::TotalData::Data Data;

const char kWidthKey[] = "total_main";
const int kValueColumns = 3;     // all, longs, shorts in columns 1 to 3
const int kStoredColumns = 4;    // the label and the three value columns
const int kStartLabelWidth = 200;
const int kStartValueWidth = 100;
const int kUpdateLabelWidth = 250;
const int kUpdateValueWidth = 120;
const int kHeadingRows[] = {3, 10, 20};
const int kHiddenRows[] = {5, 16, 26};
const int kHeadingWeight = 75;
const double kZeroBand = 0.0001;

const QColor kBlue(0, 0, 170);
const QColor kDarkRed(170, 0, 0);
const QColor kHeadingGrey(200, 200, 200);

enum class Format { GroupedMoney, Money, Whole, Duration, Date };
// Blue or dark red by sign, blue or black, dark red or black; none keeps
// the row's text colour.
enum class Colour { None, BySign, BlueIfPositive, RedIfNegative };

// One statistics row: what it shows of a block and which field colours it.
struct RowRule
{
    int row;
    Format format;
    double Data::*number;
    int Data::*count;
    QDateTime Data::*moment;
    Colour colour;
    double Data::*colourField;
};

RowRule grouped(int row, double Data::*field, Colour colour, double Data::*colourField)
{
    return {row, Format::GroupedMoney, field, nullptr, nullptr, colour, colourField};
}

RowRule money(int row, double Data::*field)
{
    return {row, Format::Money, field, nullptr, nullptr, Colour::None, nullptr};
}

RowRule whole(int row, int Data::*field)
{
    return {row, Format::Whole, nullptr, field, nullptr, Colour::None, nullptr};
}

RowRule duration(int row, double Data::*field)
{
    return {row, Format::Duration, field, nullptr, nullptr, Colour::None, nullptr};
}

RowRule date(int row, QDateTime Data::*field)
{
    return {row, Format::Date, nullptr, nullptr, field, Colour::None, nullptr};
}

const RowRule kRows[] = {
    grouped(0, &Data::profit, Colour::BySign, &Data::profit),
    grouped(1, &Data::commission, Colour::RedIfNegative, &Data::commission),
    whole(3, &Data::trades),
    grouped(4, &Data::avgProfit, Colour::BySign, &Data::profit),
    grouped(5, &Data::profitPct, Colour::BySign, &Data::avgProfit),
    grouped(6, &Data::lotProfit, Colour::BySign, &Data::profit),
    grouped(7, &Data::lotProfitPP, Colour::BySign, &Data::move),
    duration(8, &Data::avgTime),
    whole(10, &Data::plusTrades),
    money(11, &Data::plusTradesPct),
    grouped(12, &Data::income, Colour::BlueIfPositive, &Data::income),
    grouped(13, &Data::avgIncome, Colour::BlueIfPositive, &Data::income),
    grouped(14, &Data::lotIncome, Colour::BlueIfPositive, &Data::income),
    grouped(15, &Data::lotIncomePP, Colour::BlueIfPositive, &Data::lotIncomePP),
    grouped(16, &Data::lotIncomePct, Colour::BlueIfPositive, &Data::income),
    duration(17, &Data::avgPlusTime),
    whole(18, &Data::maxPlusSeries),
    whole(20, &Data::minusTrades),
    money(21, &Data::minusTradesPct),
    grouped(22, &Data::loss, Colour::BySign, &Data::loss),
    grouped(23, &Data::avgLoss, Colour::BySign, &Data::loss),
    grouped(24, &Data::lotLoss, Colour::RedIfNegative, &Data::loss),
    grouped(25, &Data::lotLossPP, Colour::RedIfNegative, &Data::lotLossPP),
    grouped(26, &Data::lotLossPct, Colour::RedIfNegative, &Data::loss),
    duration(27, &Data::avgMinusTime),
    whole(28, &Data::maxMinusSeries),
    grouped(30, &Data::maxDrawdown, Colour::RedIfNegative, &Data::maxDrawdown),
    date(31, &Data::drawdownDate),
    grouped(32, &Data::maxDayDrawdown, Colour::RedIfNegative, &Data::maxDayDrawdown),
    date(33, &Data::dayDrawdownDate),
};

QString cellText(const RowRule& rule, const Data& block)
{
    switch (rule.format) {
    case Format::GroupedMoney:
        return TotalWidget::formatGroupedMoney(block.*rule.number);
    case Format::Money:
        return TotalWidget::formatMoney(block.*rule.number);
    case Format::Whole:
        return QString::number(block.*rule.count);
    case Format::Duration:
        return TotalWidget::formatDuration(block.*rule.number);
    case Format::Date:
        return (block.*rule.moment).isNull() ? QString()
                                             : (block.*rule.moment).toString(QStringLiteral("dd.MM.yyyy"));
    }
    return QString();
}

QColor textColour(Colour rule, double v)
{
    const bool positive = v > kZeroBand;
    const bool negative = v < -kZeroBand;
    switch (rule) {
    case Colour::BySign:
        return positive ? kBlue : negative ? kDarkRed : QColor(Qt::black);
    case Colour::BlueIfPositive:
        return positive ? kBlue : QColor(Qt::black);
    case Colour::RedIfNegative:
        return negative ? kDarkRed : QColor(Qt::black);
    case Colour::None:
        break;
    }
    return QColor();
}

QTableWidgetItem* emptyNumberItem()
{
    auto* item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TotalWidget::TotalWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Total, config, parent)
    , ui(new Ui::TotalWidget)
{
    ui->setupUi(this);
    QTableWidget* table = ui->tblMain;
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &TotalWidget::tblMainHeaderResized);
    table->setFocusPolicy(Qt::NoFocus);

    for (int c = 1; c < table->columnCount(); ++c) {
        if (!table->horizontalHeaderItem(c))
            table->setHorizontalHeaderItem(c, new QTableWidgetItem);
        table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (!table->item(r, c))
                table->setItem(r, c, emptyNumberItem());
        }
    }
    QFont headingFont = table->font();
    headingFont.setWeight(kHeadingWeight);
    for (int r : kHeadingRows) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            item->setFont(headingFont);
            item->setBackground(QBrush(kHeadingGrey));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    restoreWidths(kStartLabelWidth, kStartValueWidth);
    for (int r : kHiddenRows)
        table->setRowHidden(r, true);
}

TotalWidget::~TotalWidget() = default;

QString TotalWidget::formatMoney(double value)
{
    QString text = QString::number(value, 'f', 2);
    // A value that rounds to nothing is written without a sign.
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TotalWidget::formatGroupedMoney(double value)
{
    QString text = formatMoney(value);
    int pos = qMax(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.')));
    if (pos < 0)
        return text;
    const int first = text.startsWith(QLatin1Char('-')) ? 5 : 4;
    while (pos >= first) {
        pos -= 3;
        text.insert(pos, QLatin1Char(' '));
    }
    return text;
}

QString TotalWidget::formatDuration(double days)
{
    return durationText(days);
}

void TotalWidget::updateTotal(DatabaseGateway::TotalData total)
{
    restoreWidths(kUpdateLabelWidth, kUpdateValueWidth);
    fillColumn(1, total.all);
    fillColumn(2, total.longs);
    fillColumn(3, total.shorts);
}

void TotalWidget::fillColumn(int column, const DatabaseGateway::TotalData::Data& block)
{
    for (const RowRule& rule : kRows) {
        QTableWidgetItem* item = ui->tblMain->item(rule.row, column);
        item->setText(cellText(rule, block));
        if (rule.colour != Colour::None)
            item->setForeground(textColour(rule.colour, block.*rule.colourField));
    }
}

void TotalWidget::exportData(QWidget*, QString path)
{
    if (isVisible())
        TableExport::writeTotalTable(*ui->tblMain, path);
}

void TotalWidget::tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    if (logicalIndex >= 0 && logicalIndex < kStoredColumns)
        storeColumnWidth(kWidthKey, logicalIndex, newSize);
}

void TotalWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d);
}

void TotalWidget::restoreWidths(int labelWidth, int valueWidth)
{
    QVector<DefaultWidth> widths{{0, labelWidth}};
    for (int c = 1; c <= kValueColumns; ++c)
        widths.append({c, valueWidth});
    restoreColumnWidths(ui->tblMain, kWidthKey, widths);
}
