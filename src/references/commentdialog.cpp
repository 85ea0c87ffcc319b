#include "commentdialog.h"
#include "ui_commentdialog.h"

#include "commentlimit.h"

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

CommentDialog::CommentDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CommentDialog)
{
    initResources();
    ui->setupUi(this);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CommentDialog::reject);
    connect(ui->btnOK, &QPushButton::clicked, this, &CommentDialog::saveClicked);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CommentDialog::editTextChanged);
}

CommentDialog::~CommentDialog() = default;

void CommentDialog::setText(const QString& text)
{
    ui->textEdit->setText(text);
}

void CommentDialog::editTextChanged()
{
    CommentLimit::apply(ui->textEdit, maxLength);
}

void CommentDialog::saveClicked()
{
    emit commentUpdated(ui->textEdit->toPlainText());
    accept();
}
