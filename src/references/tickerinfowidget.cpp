#include "tickerinfowidget.h"
#include "ui_tickerinfowidget.h"

#include "cellnumber.h"
#include "incomingrows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextCodec>
#include <QTreeWidget>

#include <algorithm>

// The style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {

// The platform each downloading tab asks for, by tab index.
const int kTabPlatforms[] = {121, 122, 101, 102, 321, 322, 301};
const int kTxtTab = 7;

enum TreeColumn { SeriesName, SeriesRef, SeriesFullName, SeriesDescription, SeriesExpiration, SeriesBase };
enum TxtColumn { TxtTicker, TxtFullCode, TxtMarket, TxtLot };

QTableWidgetItem* textItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// A value item sorts as its value, not as its text.
QTableWidgetItem* valueItem(const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    return item;
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

QString field(const QStringList& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

// The lines of a text; a line break at the very end starts no further line.
QStringList textLines(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TickerInfoWidget::TickerInfoWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::TickerInfoWidget)
{
    initResources();
    ui->setupUi(this);

    btnDownload = new QPushButton(tr("Download"), ui->tabWidget);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDownload->setFixedSize(78, 27);
    btnDownload->setStyleSheet(QStringLiteral("margin: 4px;"));
    // In the room the shifted tab bar leaves at the left.
    btnDownload->move(0, 0);
    btnDownload->raise();

    ui->treeRtsOptions->hideColumn(SeriesRef);
    ui->treeUxOptions->hideColumn(SeriesRef);
    for (QTableWidget* spot : {ui->tblRtsStandart, ui->tblRtsClassica, ui->tblUxSpot})
        spot->setColumnWidth(2, 250);
    for (QTableWidget* futures : {ui->tblRtsFutures, ui->tblUxFutures})
        futures->setColumnWidth(2, 300);
    for (QTreeWidget* tree : {ui->treeRtsOptions, ui->treeUxOptions}) {
        // The form's columns exist before its default width does.
        for (int column = 0; column < tree->columnCount(); ++column)
            tree->setColumnWidth(column, tree->header()->defaultSectionSize());
        tree->setColumnWidth(SeriesFullName, 200);
        tree->setColumnWidth(SeriesDescription, 250);
        // Rows stay in the order they came until a header is clicked.
        tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
        tree->setSortingEnabled(true);
    }
    for (QTableWidget* table : {ui->tblRtsFutures, ui->tblRtsStandart, ui->tblRtsClassica, ui->tblUxFutures,
             ui->tblUxSpot, ui->tblTxt}) {
        // The style's smallest row height is above the rows' 20 px.
        table->verticalHeader()->setMinimumSectionSize(20);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        table->setSortingEnabled(true);
    }
    for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(ui->tblRtsFutures),
             static_cast<QAbstractItemView*>(ui->treeRtsOptions), static_cast<QAbstractItemView*>(ui->tblRtsStandart),
             static_cast<QAbstractItemView*>(ui->tblRtsClassica), static_cast<QAbstractItemView*>(ui->tblUxFutures),
             static_cast<QAbstractItemView*>(ui->treeUxOptions), static_cast<QAbstractItemView*>(ui->tblUxSpot),
             static_cast<QAbstractItemView*>(ui->tblTxt)})
        list->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(btnDownload, &QPushButton::clicked, this, &TickerInfoWidget::slDownloadClicked);
    connect(ui->tblRtsStandart, &QWidget::customContextMenuRequested, this,
        &TickerInfoWidget::slContextMenuRtsStandart);
    connect(ui->tblRtsClassica, &QWidget::customContextMenuRequested, this,
        &TickerInfoWidget::slContextMenuRtsClassica);
    connect(ui->tblRtsFutures, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuRtsFutures);
    connect(ui->treeRtsOptions, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuRtsOptions);
    connect(ui->tblUxSpot, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuUxSpot);
    connect(ui->tblUxFutures, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuUxFutures);
    connect(ui->treeUxOptions, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuUxOptions);
    connect(ui->tblTxt, &QWidget::customContextMenuRequested, this, &TickerInfoWidget::slContextMenuTxt);

    ui->tabWidget->setCurrentIndex(0);
}

TickerInfoWidget::~TickerInfoWidget() = default;

void TickerInfoWidget::slDownloadClicked()
{
    const int tab = ui->tabWidget->currentIndex();
    if (tab >= 0 && tab < kTxtTab)
        emit needTickersInfo(kTabPlatforms[tab]);
    else if (tab == kTxtTab)
        loadSymbolsFile();
}

void TickerInfoWidget::updateInstruments(int market_platform, QList<RtsLoaderReply::Instruments::Entry> instruments)
{
    switch (market_platform) {
    case 101:
        fillTable(ui->tblRtsStandart, instruments, false);
        break;
    case 102:
        fillTable(ui->tblRtsClassica, instruments, false);
        break;
    case 301:
        fillTable(ui->tblUxSpot, instruments, false);
        break;
    case 121:
        fillTable(ui->tblRtsFutures, instruments, true);
        break;
    case 321:
        fillTable(ui->tblUxFutures, instruments, true);
        break;
    case 122:
        fillTree(ui->treeRtsOptions, instruments);
        break;
    case 322:
        fillTree(ui->treeUxOptions, instruments);
        break;
    default:
        break;
    }
}

void TickerInfoWidget::fillTable(QTableWidget* table, const QList<Entry>& instruments, bool futures)
{
    // Rows are filled whole before the table's sort order moves them.
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(instruments.size());
    for (int row = 0; row < instruments.size(); ++row) {
        const Entry& e = instruments.at(row);
        table->setItem(row, 0, textItem(e.name));
        table->setItem(row, 1, textItem(e.full_name));
        table->setItem(row, 2, textItem(e.description));
        if (futures)
            table->setItem(row, 3, valueItem(e.expiration));
    }
    table->setSortingEnabled(true);
}

void TickerInfoWidget::fillTree(QTreeWidget* tree, const QList<Entry>& instruments)
{
    tree->setSortingEnabled(false);
    tree->clear();
    for (const Entry& e : instruments) {
        auto* series = new QTreeWidgetItem;
        series->setText(SeriesName, e.name);
        series->setData(SeriesRef, Qt::DisplayRole, e.contract_id);
        series->setText(SeriesFullName, e.full_name);
        series->setText(SeriesDescription, e.description);
        series->setData(SeriesExpiration, Qt::DisplayRole, e.expiration);
        series->setText(SeriesBase, e.base);
        for (const QString& strike : e.strikes) {
            auto* item = new QTreeWidgetItem(series);
            // Strikes sort as numbers; the text goes to the journal unchanged.
            item->setData(0, Qt::DisplayRole, strike.toDouble());
            item->setText(1, strike);
        }
        tree->addTopLevelItem(series);
    }
    tree->setSortingEnabled(true);
}

bool TickerInfoWidget::insertChosen(QAbstractItemView* list, const QPoint& point)
{
    QMenu menu(this);
    QAction* insert = menu.addAction(QStringLiteral("Insert"));
    return menu.exec(list->viewport()->mapToGlobal(point)) == insert;
}

void TickerInfoWidget::insertFromTable(QTableWidget* table, const QPoint& point, int market_platform, bool futures)
{
    if (!insertChosen(table, point))
        return;
    QList<Entry> chosen;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        const int row = index.row();
        Entry e;
        e.name = cellText(table, row, 0);
        e.full_name = cellText(table, row, 1);
        e.description = cellText(table, row, 2);
        if (futures && table->item(row, 3))
            e.expiration = table->item(row, 3)->data(Qt::DisplayRole).toDate();
        chosen.append(e);
    }
    if (!chosen.isEmpty())
        emit addTickers(market_platform, chosen);
}

TickerInfoWidget::Entry TickerInfoWidget::seriesEntry(const QTreeWidgetItem* series)
{
    Entry e;
    e.name = series->text(SeriesName);
    e.full_name = series->text(SeriesFullName);
    e.description = series->text(SeriesDescription);
    e.expiration = series->data(SeriesExpiration, Qt::DisplayRole).toDate();
    e.base = series->text(SeriesBase);
    return e;
}

void TickerInfoWidget::insertFromTree(QTreeWidget* tree, const QPoint& point, int market_platform)
{
    if (!insertChosen(tree, point))
        return;
    // A series is inserted once, with exactly the strikes the user meant:
    // all of them when the series itself is selected.
    QList<Entry> chosen;
    for (const QTreeWidgetItem* item : tree->selectedItems()) {
        const QTreeWidgetItem* series = item->parent();
        if (!series) {
            if (item->childCount() == 0)
                continue;
            Entry e = seriesEntry(item);
            for (int i = 0; i < item->childCount(); ++i)
                e.strikes.append(item->child(i)->text(1));
            chosen.append(e);
            continue;
        }
        if (series->isSelected())
            continue;
        const QString name = series->text(SeriesName);
        if (name.isEmpty())
            continue;
        const QString strike = item->text(1);
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const Entry& e) { return e.name == name; });
        if (same != chosen.end()) {
            same->strikes.append(strike);
        } else {
            Entry e = seriesEntry(series);
            e.strikes.append(strike);
            chosen.append(e);
        }
    }
    if (!chosen.isEmpty())
        emit addTickers(market_platform, chosen);
}

void TickerInfoWidget::slContextMenuRtsStandart(QPoint point)
{
    insertFromTable(ui->tblRtsStandart, point, 101, false);
}

void TickerInfoWidget::slContextMenuRtsClassica(QPoint point)
{
    insertFromTable(ui->tblRtsClassica, point, 102, false);
}

void TickerInfoWidget::slContextMenuRtsFutures(QPoint point)
{
    insertFromTable(ui->tblRtsFutures, point, 121, true);
}

void TickerInfoWidget::slContextMenuRtsOptions(QPoint point)
{
    insertFromTree(ui->treeRtsOptions, point, 122);
}

void TickerInfoWidget::slContextMenuUxSpot(QPoint point)
{
    insertFromTable(ui->tblUxSpot, point, 301, false);
}

void TickerInfoWidget::slContextMenuUxFutures(QPoint point)
{
    insertFromTable(ui->tblUxFutures, point, 321, true);
}

void TickerInfoWidget::slContextMenuUxOptions(QPoint point)
{
    insertFromTree(ui->treeUxOptions, point, 322);
}

int TickerInfoWidget::classCodePlatform(const QString& classCode)
{
    // The class codes of incoming trades; every other code is MICEX here.
    const int platform = IncomingRows::marketPlatform(classCode);
    return platform == -1 ? 1 : platform;
}

void TickerInfoWidget::slContextMenuTxt(QPoint point)
{
    QTableWidget* table = ui->tblTxt;
    if (!insertChosen(table, point))
        return;
    // One hand-over per platform, in ascending order of the code.
    QMap<int, QList<Entry>> groups;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        const int row = index.row();
        Entry e;
        e.name = cellText(table, row, TxtTicker);
        e.full_name = cellText(table, row, TxtFullCode);
        e.lot = CellNumber::read(cellText(table, row, TxtLot));
        groups[classCodePlatform(cellText(table, row, TxtMarket))].append(e);
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        emit addTickers(it.key(), it.value());
}

void TickerInfoWidget::loadSymbolsFile()
{
    QFile file(QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("symbols.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const int tickerField = ui->cmbTxtTickerCol->currentText().toInt();
    const int fullField = ui->cmbTxtFullCol->currentText().toInt();
    const int marketField = ui->cmbTxtMarketCol->currentText().toInt();
    const int lotField = ui->cmbTxtLotCol->currentText().toInt();

    QTableWidget* table = ui->tblTxt;
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(0);
    // Written on Windows: the Cyrillic code page, whatever the locale.
    const QString text = QTextCodec::codecForName("Windows-1251")->toUnicode(file.readAll());
    const QStringList lines = textLines(text);
    table->setRowCount(lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList fields = lines.at(row).split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        table->setItem(row, TxtTicker, textItem(field(fields, tickerField)));
        table->setItem(row, TxtFullCode, textItem(field(fields, fullField)));
        table->setItem(row, TxtMarket, textItem(field(fields, marketField)));
        table->setItem(row, TxtLot, textItem(field(fields, lotField)));
    }
    table->setSortingEnabled(true);
}
