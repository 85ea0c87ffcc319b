#include "l4ifilterswidget.h"

#include "ui_l4ifilterswidget.h"

namespace {

// The combo box model's item-flags role and its two values.
const int kItemFlagsRole = Qt::UserRole - 1;
const int kDisabledItem = 0;
const int kEnabledItem = Qt::ItemIsSelectable | Qt::ItemIsEnabled; // 33

} // namespace

L4IFiltersWidget::L4IFiltersWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::L4IFiltersWidget)
{
    ui->setupUi(this);
    connect(ui->cmbDate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &L4IFiltersWidget::refreshDateCombo);
    connect(ui->cmbEndDate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &L4IFiltersWidget::refreshDateCombo);
}

L4IFiltersWidget::~L4IFiltersWidget() = default;

QComboBox* L4IFiltersWidget::getMarketCombo() const { return ui->cmbMarket; }
QComboBox* L4IFiltersWidget::getYearCombo() const { return ui->cmbYear; }
QComboBox* L4IFiltersWidget::getBeginDateCombo() const { return ui->cmbDate; }
QComboBox* L4IFiltersWidget::getEndDateCombo() const { return ui->cmbEndDate; }
QPushButton* L4IFiltersWidget::getImportButton() const { return ui->btnImportDeals; }
QWidget* L4IFiltersWidget::getLoadingBox() const { return ui->widget; }
QLabel* L4IFiltersWidget::getLoadingLabel() const { return ui->lblDownloading; }
QLabel* L4IFiltersWidget::getStatusLabel() const { return ui->label; }
QLabel* L4IFiltersWidget::getInfoLabel() const { return ui->info_label; }
QLineEdit* L4IFiltersWidget::getTraderEdit() const { return ui->traderLineEdit; }

void L4IFiltersWidget::refreshDateCombo()
{
    QComboBox* begin = ui->cmbDate;
    QComboBox* end = ui->cmbEndDate;
    if (begin->count() == 0 || end->count() == 0)
        return;
    // The entries read yyyy-MM-dd, so text order is date order.
    const QString endDay = end->currentText();
    for (int i = 0; i < begin->count(); ++i)
        begin->setItemData(i, begin->itemText(i) > endDay ? kDisabledItem : kEnabledItem, kItemFlagsRole);
    if (endDay < begin->currentText())
        begin->setCurrentText(endDay);
}
