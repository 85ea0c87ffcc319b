#ifndef FORMATSDIALOG_H
#define FORMATSDIALOG_H

#include <QtWidgets/QDialog>

#include <memory>

namespace Ui {
class FormatsDialog;
}

// Lets the user give the formats of the report's dates and times and its
// side words. A value the parser holds already is shown and cannot change.
// Object names: dateTimeFormatEdit, buyWordEdit, sellWordEdit,
// timeFormatEdit, dateFormatEdit, buttonBox.
class FormatsDialog : public QDialog {
    Q_OBJECT
public:
    struct Formats {
        QString date;
        QString time;
        QString dateTime;
        QString buyWord;
        QString sellWord;
    };

    FormatsDialog(const Formats& current, QWidget* parent = nullptr);
    ~FormatsDialog() override;

    // The values as entered, trimmed (side words as typed).
    Formats formats() const;

private:
    std::unique_ptr<Ui::FormatsDialog> ui;
};

#endif // FORMATSDIALOG_H
