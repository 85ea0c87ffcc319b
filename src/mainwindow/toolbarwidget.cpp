#include "toolbarwidget.h"
#include "ui_toolbarwidget.h"

#include <QButtonGroup>
#include <QMenu>

// The form names images of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

ToolBarWidget::ToolBarWidget(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ToolBarWidget)
{
    initResources();
    ui->setupUi(this);

    // The group's ids are the page numbers.
    m_pages = new QButtonGroup(this);
    m_pages->setExclusive(true);
    const std::pair<QPushButton*, int> pages[] = {
        {ui->btnTotal, 1}, {ui->btnSummary, 2}, {ui->btnTrades, 3}, {ui->btnDiary, 4}, {ui->btnPositions, 5},
        {ui->btnDeals, 6}, {ui->btnOrders, 7}, {ui->btnChart, 8}, {ui->btnL4I, 9}, {ui->btnCandle, 10},
    };
    for (const auto& [button, number] : pages)
        m_pages->addButton(button, number);

    connect(ui->btnAddDeal, &QToolButton::clicked, this, &ToolBarWidget::menuAddDeal);
    connect(ui->btnFilters, &QToolButton::toggled, this, &ToolBarWidget::prFilters);
    connect(ui->btnLock, &QToolButton::toggled, this, &ToolBarWidget::prLock);
    for (const auto& page : pages)
        connect(page.first, &QPushButton::toggled, this, &ToolBarWidget::prSwitch);

    m_toolsMenu = new QMenu(this);
    m_toolsMenu->addAction(tr("Import"), this, &ToolBarWidget::menuImport);
    m_toolsMenu->addAction(tr("Export table"), this, &ToolBarWidget::menuExportTable);
    m_toolsMenu->addAction(tr("Export databse"), this, &ToolBarWidget::menuExportDatabase);
    m_toolsMenu->addAction(tr("Delete Calculated"), this, &ToolBarWidget::menuDeleteCalculated);
    m_toolsMenu->addAction(tr("Update Filters"), this, &ToolBarWidget::menuUpdateFilters);
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(tr("Options"), this, &ToolBarWidget::menuOptions);
    ui->btnMenu->setMenu(m_toolsMenu);
    ui->btnMenu->setPopupMode(QToolButton::InstantPopup);

    m_helpMenu = new QMenu(this);
    m_helpMenu->addAction(tr("About"), this, &ToolBarWidget::menuAbout);
    m_helpMenu->addAction(tr("Instruction"), this, &ToolBarWidget::menuInstruction);
    ui->btnQuestion->setMenu(m_helpMenu);
    ui->btnQuestion->setPopupMode(QToolButton::InstantPopup);

    ui->btnFilters->setChecked(true);
    ui->btnLock->setChecked(true);
    ui->btnOrders->hide();
    ui->btnCandle->hide();
    ui->btnL4I->hide();
    ui->btnRefresh->hide();

    // Connected before anyone outside, so a chart mode first selects the
    // Chart page and only then reaches the window's own receiver.
    m_chartMenu = new QMenu(tr("Chart mode"), this);
    m_chartMenu->addAction(tr("Group by trades"), this, &ToolBarWidget::menuChartGroupByTrades);
    m_chartMenu->addAction(tr("Group by date"), this, &ToolBarWidget::menuChartGroupByDate);
    connect(this, &ToolBarWidget::menuChartGroupByTrades, ui->btnChart, &QPushButton::toggle);
    connect(this, &ToolBarWidget::menuChartGroupByDate, ui->btnChart, &QPushButton::toggle);
    ui->btnChartDropDown->setMenu(m_chartMenu);
}

ToolBarWidget::~ToolBarWidget()
{
    delete ui;
}

StatisticButton* ToolBarWidget::getStatisticBtn() const
{
    return m_statisticBtn;
}

bool ToolBarWidget::isLocked() const
{
    return ui->btnLock->isChecked();
}

void ToolBarWidget::toggleFilters(bool toggle)
{
    ui->btnFilters->setChecked(toggle);
}

void ToolBarWidget::toggleLock(bool toggle)
{
    ui->btnLock->setChecked(toggle);
}

void ToolBarWidget::switchMain(int ind)
{
    if (QAbstractButton* button = m_pages->button(ind))
        button->setChecked(true);
}

void ToolBarWidget::prRefresh()
{
    emit refreshClicked();
}

void ToolBarWidget::prFilters(bool t)
{
    emit filtersToggled(t);
}

void ToolBarWidget::prLock(bool t)
{
    emit lockToggled(t);
}

// In an exclusive group the old button turns off after the new one is
// marked checked, so its toggled(false) names the new page; the new
// button's toggled(true) is ignored.
void ToolBarWidget::prSwitch(bool t)
{
    if (t)
        return;
    const int checked = m_pages->checkedId();
    if (checked > 0)
        emit mainSwitched(checked);
}
