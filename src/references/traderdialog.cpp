#include "traderdialog.h"
#include "ui_traderdialog.h"

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

TraderDialog::TraderDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TraderDialog)
{
    initResources();
    ui->setupUi(this);
    connect(ui->txtName, &QLineEdit::returnPressed, this, &TraderDialog::okPressed);
    connect(ui->btnOK, &QPushButton::clicked, this, &TraderDialog::okPressed);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TraderDialog::reject);
}

TraderDialog::~TraderDialog() = default;

void TraderDialog::okPressed()
{
    emit nameChanged(ui->txtName->text());
    accept();
}
