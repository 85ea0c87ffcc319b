#include "formatsdialog.h"

#include "ui_formatsdialog.h"

#include <QtWidgets/QPushButton>

namespace {

void fill(QLineEdit* edit, const QString& value)
{
    edit->setText(value);
    edit->setReadOnly(!value.isEmpty());
}

} // namespace

FormatsDialog::FormatsDialog(const Formats& current, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::FormatsDialog)
{
    ui->setupUi(this);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    fill(ui->dateTimeFormatEdit, current.dateTime);
    fill(ui->timeFormatEdit, current.time);
    fill(ui->dateFormatEdit, current.date);
    // The two side words are set together.
    fill(ui->buyWordEdit, current.buyWord);
    fill(ui->sellWordEdit, current.sellWord);
    const bool sidesSet = !current.buyWord.isEmpty() || !current.sellWord.isEmpty();
    ui->buyWordEdit->setReadOnly(sidesSet);
    ui->sellWordEdit->setReadOnly(sidesSet);
}

FormatsDialog::~FormatsDialog() = default;

FormatsDialog::Formats FormatsDialog::formats() const
{
    Formats result;
    result.date = ui->dateFormatEdit->text().trimmed();
    result.time = ui->timeFormatEdit->text().trimmed();
    result.dateTime = ui->dateTimeFormatEdit->text().trimmed();
    result.buyWord = ui->buyWordEdit->text();
    result.sellWord = ui->sellWordEdit->text();
    return result;
}
