#include "diarywidget.h"
#include "ui_diarywidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>

#include <cmath>

#include "commentdialog.h"
#include "linechart.h"
#include "nposnegbarchart.h"
#include "numberitemdelegate.h"

// The arrows of the chart button are among the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {

enum Column {
    DateColumn = 0,
    ProfitColumn = 2,
    PercentColumn = 5,
    CommentColumn = 12,
    RatioPlusColumn = 13,
    RatioMinusColumn = 14,
    ColumnCount = 15
};

const char kConfigKey[] = "diary";
const int kNoColour = 13;
const int kBySign = 14;
const int kRatioWidth = 50;

// Delegate kind, colour mode and default width of every column.
const struct
{
    int kind;
    int colourMode;
    int width;
} kColumns[ColumnCount] = {
    {8, kNoColour, 65},
    {1, kNoColour, 60},
    {1, kBySign, 60},
    {3, kNoColour, 50},
    {1, kNoColour, 55},
    {0, kNoColour, 40},
    {1, kNoColour, 50},
    {1, kNoColour, 50},
    {5, kNoColour, 50},
    {5, kNoColour, 50},
    {1, kNoColour, 60},
    {1, kNoColour, 60},
    {0, kNoColour, 600},
    {0, kNoColour, 50},
    {0, kNoColour, 50},
};

const char kDownArrow[] = ":/text/rc/downarrow_white_small.png";
const char kUpArrow[] = ":/text/rc/uparrow_white_small.png";

const char kButtonStyle[] = "QPushButton { background-color: rgb(38, 38, 38); color: rgb(230, 230, 230);"
                            " border: 1px solid rgb(90, 90, 90); border-radius: 2px; padding: 2px 12px; }"
                            "QPushButton:hover { border-color: rgb(150, 150, 150); }"
                            "QPushButton:checked { background-color: rgb(105, 105, 105); color: white; }";

const char* const kWeekdays[] = {
    QT_TRANSLATE_NOOP("DiaryWidget", "Mon"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Tue"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Wed"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Thu"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Fri"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Sat"),
    QT_TRANSLATE_NOOP("DiaryWidget", "Sun"),
};

QSplitter* newPane(QWidget* left, int leftStretch, QWidget* right, int rightStretch, const QString& name)
{
    auto* pane = new QSplitter(Qt::Horizontal);
    pane->setObjectName(name);
    pane->addWidget(left);
    pane->addWidget(right);
    pane->setStretchFactor(0, leftStretch);
    pane->setStretchFactor(1, rightStretch);
    pane->setChildrenCollapsible(false);
    return pane;
}

template <class Chart> Chart* newChart(const char* name, const QString& xTitle, const QString& yTitle)
{
    auto* chart = new Chart(nullptr, 0);
    chart->setObjectName(QLatin1String(name));
    chart->setTitles(xTitle, yTitle);
    return chart;
}

} // namespace

DiaryWidget::DiaryWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Diary, config, parent)
    , ui(new Ui::DiaryWidget)
{
    initResources();
    ui->setupUi(this);
    MyTableView* table = ui->tblMain;
    setMainTable(table);
    connect(table, &QAbstractItemView::doubleClicked, this, &DiaryWidget::dblClick);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &DiaryWidget::tblMainHeaderResized);

    buildCharts();
    // Under the table: the button row, then the two panes.
    buildButtons();
    ui->diaryLayout->addWidget(m_barPane);
    ui->diaryLayout->addWidget(m_linePane);
    ui->diaryLayout->setStretchFactor(table, 1);
    if (storedChartsShown(kConfigKey))
        storeChartsShown(kConfigKey, true);
    else
        onDropButtonClicked();

    for (int c = 0; c < ColumnCount; ++c)
        table->setItemDelegateForColumn(
            c, new NumberItemDelegate(kColumns[c].kind, kColumns[c].colourMode, DateColumn, this));
    table->horizontalHeader()->setSectionsMovable(true);
    table->verticalHeader()->setSectionsMovable(true);

    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(55, 55, 55));
    setPalette(background);
    setAutoFillBackground(true);
}

DiaryWidget::~DiaryWidget() = default;

void DiaryWidget::buildCharts()
{
    m_dateChart = newChart<NPosnegBarChart>("chartDates", tr("Date"), tr("Profit"));
    m_weekdayChart = newChart<NPosnegBarChart>("chartWeekdays", tr("Day of week"), tr("Profit"));
    m_averageChart = newChart<LineChart>("chartAverage", tr("Date"), tr("Average +/-"));
    m_percentChart = newChart<LineChart>("chartPercent", tr("Day of week"), tr("Percent +/-"));

    m_barPane = newPane(m_dateChart, 3, m_weekdayChart, 2, QStringLiteral("wdtBarCharts"));
    m_linePane = newPane(m_averageChart, 1, m_percentChart, 1, QStringLiteral("wdtLineCharts"));
    m_linePane->hide();
}

void DiaryWidget::buildButtons()
{
    const QPixmap arrow(QString::fromLatin1(kDownArrow));
    m_chartButton = new QPushButton(this);
    m_chartButton->setObjectName(QStringLiteral("btnCharts"));
    m_chartButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    m_chartButton->setIconSize(arrow.size() * 2);
    m_profitButton = new QPushButton(tr("Daily Profit"), this);
    m_profitButton->setObjectName(QStringLiteral("btnDailyProfit"));
    m_efficiencyButton = new QPushButton(tr("Efficiency"), this);
    m_efficiencyButton->setObjectName(QStringLiteral("btnEfficiency"));
    m_viewButtons = new QButtonGroup(this);
    m_viewButtons->setExclusive(true);
    for (QPushButton* button : {m_profitButton, m_efficiencyButton}) {
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
        button->setCheckable(true);
        button->setMinimumHeight(arrow.height() * 2 + 10);
        m_viewButtons->addButton(button);
        connect(button, &QPushButton::clicked, this, &DiaryWidget::onChangeGraphicButtonClicked);
    }
    m_profitButton->setChecked(true);
    showArrow();
    connect(m_chartButton, &QPushButton::clicked, this, &DiaryWidget::onDropButtonClicked);

    auto* views = new QHBoxLayout;
    views->setObjectName(QStringLiteral("viewButtons"));
    views->addWidget(m_profitButton);
    views->addWidget(m_efficiencyButton);
    views->setAlignment(Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("buttonRow"));
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->addLayout(views);
    row->addStretch(1);
    row->addWidget(m_chartButton, 0, Qt::AlignRight | Qt::AlignTop);
    ui->diaryLayout->addLayout(row);
}

void DiaryWidget::showArrow()
{
    m_chartButton->setIcon(QIcon(QString::fromLatin1(m_chartsShown ? kDownArrow : kUpArrow)));
}

void DiaryWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    // The weekday and percent charts only mean something for single days.
    m_weekdayChart->setVisible(d.mode == 0);
    m_percentChart->setVisible(d.mode == 0);
    emit refreshed(this, d, mainModel());
}

int DiaryWidget::fittingWidth(int column) const
{
    const QHeaderView* header = ui->tblMain->horizontalHeader();
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const QString title = ui->tblMain->model()->headerData(column, Qt::Horizontal).toString();
    int width = header->fontMetrics().horizontalAdvance(title) + margins;
    if (column == DateColumn)
        width = qMax(width, ui->tblMain->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + margins);
    return width;
}

void DiaryWidget::updateTables(QAbstractTableModel* main_model)
{
    replaceMainModel(main_model);
    if (!ui->tblMain->model())
        return;
    QVector<DefaultWidth> widths;
    for (int c = 0; c <= CommentColumn; ++c)
        widths.append({c, qMax(kColumns[c].width, fittingWidth(c))});
    restoreColumnWidths(ui->tblMain, kConfigKey, widths);
    for (int c : {RatioPlusColumn, RatioMinusColumn}) {
        ui->tblMain->setColumnWidth(c, kRatioWidth);
        ui->tblMain->setColumnHidden(c, true);
    }
    fillCharts();
}

void DiaryWidget::fillCharts()
{
    m_dateChart->clear();
    m_weekdayChart->clear();
    m_averageChart->clear();
    m_percentChart->clear();

    // In the order the table shows, after any sorting by the user.
    const QAbstractItemModel* rows = ui->tblMain->model();
    const int count = rows && mainModel() ? rows->rowCount() : 0;
    if (count > 0) {
        double weekdaySums[7] = {};
        for (int r = 0; r < count; ++r) {
            const double profit = rows->index(r, ProfitColumn).data().toDouble();
            const QDate date = rows->index(r, DateColumn).data().toDate();
            m_dateChart->addValue(date.toString(QStringLiteral("dd/MM")), profit, false);
            weekdaySums[date.isValid() ? date.dayOfWeek() - 1 : 6] += profit;

            const QString label = date.toString(QStringLiteral("dd/MM/yyyy"));
            m_averageChart->addValue(0, label, rows->index(r, RatioPlusColumn).data().toDouble());
            m_averageChart->addValue(1, label, std::fabs(rows->index(r, RatioMinusColumn).data().toDouble()));

            const QStringList shares = rows->index(r, PercentColumn).data().toString().split(QLatin1Char('/'));
            if (shares.size() >= 2)
                m_percentChart->addValue(0, label, shares.first().toDouble());
        }
        for (int day = 0; day < 7; ++day)
            m_weekdayChart->addValue(tr(kWeekdays[day]), weekdaySums[day], false);
    }
    // Redrawn also when empty, so that no bars of the last result stay.
    m_dateChart->redraw();
    m_weekdayChart->redraw();
    m_averageChart->redraw();
    m_percentChart->redraw();
}

void DiaryWidget::exportData(QWidget*, QString path)
{
    exportMainTable(path);
}

void DiaryWidget::dblClick(const QModelIndex& index)
{
    QItemSelectionModel* selection = ui->tblMain->selectionModel();
    if (!index.isValid() || !selection || !selection->hasSelection())
        return;
    const QAbstractItemModel* rows = index.model();
    const QDate date = rows->index(index.row(), DateColumn).data().toDate();
    if (index.column() != CommentColumn) {
        emit needTrades(date);
        return;
    }
    // The date is fixed now: a refresh or another selection while the
    // dialog is open must not move the comment to another row.
    m_commentDate = date;
    auto* dialog = new CommentDialog(this);
    connect(dialog, &CommentDialog::commentUpdated, this, &DiaryWidget::updateComment);
    connect(dialog, &QDialog::finished, this, [this] { m_commentDate = QDate(); });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setText(rows->index(index.row(), CommentColumn).data().toString());
    dialog->setModal(true);
    dialog->show();
}

void DiaryWidget::updateComment(QString text)
{
    if (m_commentDate.isValid())
        emit setDiaryComment(m_commentDate, text);
}

void DiaryWidget::tblMainHeaderResized(int logicalIndex, int, int newSize)
{
    storeColumnWidth(kConfigKey, logicalIndex, newSize);
}

void DiaryWidget::onDropButtonClicked()
{
    m_chartsShown = !m_chartsShown;
    m_profitButton->setVisible(m_chartsShown);
    m_efficiencyButton->setVisible(m_chartsShown);
    showArrow();
    storeChartsShown(kConfigKey, m_chartsShown);
    m_dateChart->toggleMinimized();
    m_weekdayChart->toggleMinimized();
    m_averageChart->toggleMinimized();
    m_percentChart->toggleMinimized();
    // Collapsed panes would still keep their splitter handles and spacing.
    m_barPane->setVisible(m_chartsShown && m_profitButton->isChecked());
    m_linePane->setVisible(m_chartsShown && !m_profitButton->isChecked());
}

void DiaryWidget::onChangeGraphicButtonClicked()
{
    m_barPane->hide();
    m_linePane->hide();
    if (sender() == m_profitButton)
        m_barPane->show();
    else
        m_linePane->show();
}
