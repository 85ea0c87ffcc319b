#include "deleteordersdlg.h"
#include "ui_deleteordersdlg.h"

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

DeleteOrdersDlg::DeleteOrdersDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DeleteOrdersDlg)
{
    initResources();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->dateTimeEditTo->setDateTime(DateIntervalOrders().dateTime);
    connect(ui->btnClose, &QPushButton::clicked, this, &DeleteOrdersDlg::reject);
    connect(ui->btnDelete, &QPushButton::clicked, this, &DeleteOrdersDlg::DeleteOrdersClicked);
}

DeleteOrdersDlg::~DeleteOrdersDlg() = default;

void DeleteOrdersDlg::DeleteOrdersClicked()
{
    emit deleteOrdersFromDateInterval(DateIntervalOrders(ui->dateTimeEditTo->dateTime()));
    done(QDialog::Rejected);
}
