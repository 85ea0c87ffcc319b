#ifndef DEALEDITDIALOG_H
#define DEALEDITDIALOG_H

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QTime>

#include <ctime>
#include <memory>

#include "dealdata.h"

namespace Ui {
class DealEditDialog;
}

// Types in one deal by hand, or corrects one. It opens with the last saved
// deal of "import.json"; "Save" checks the amount and the price, sends the
// deal through dealSaved, remembers it and closes with the rejected result.
class DealEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DealEditDialog(QWidget* parent = nullptr);
    ~DealEditDialog() override;

    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setPrice(double price);
    void setDirection(bool sell);
    void setVolume(double volume);
    void setAccount(const QString& account);
    void setTicker(const QString& ticker);
    // Markup is taken as rich text, anything else as plain text.
    void setComment(const QString& comment);

    // A price or amount as typed: "." or the locale's decimal point, no
    // digit grouping. False in `ok` (and 0) when it is not a finite number.
    static double readNumber(const QString& text, bool* ok = nullptr);
    // yyMMddhhmmss of the moment, with a draw of the C generator seeded
    // with `seed` added at the hundreds, times 100.
    static qint64 makeDealNumber(const QDateTime& at, std::time_t seed);

signals:
    void dealSaved(DealData deal);

public slots:
    void saveClicked();
    // Keeps the comment within its limit.
    void editTextChanged();

private:
    void loadLastDeal();
    void saveLastDeal();
    void showError(const QString& text);

    std::unique_ptr<Ui::DealEditDialog> ui;
};

#endif // DEALEDITDIALOG_H
