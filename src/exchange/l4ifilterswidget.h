#ifndef L4IFILTERSWIDGET_H
#define L4IFILTERSWIDGET_H

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class L4IFiltersWidget;
}

// The contest page's left-hand panel. The page takes the controls through
// the getters and drives them; the panel only keeps the begin day from
// lying after the end day.
class L4IFiltersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit L4IFiltersWidget(QWidget* parent = nullptr);
    ~L4IFiltersWidget() override;

    QComboBox* getMarketCombo() const;
    QComboBox* getYearCombo() const;
    QComboBox* getBeginDateCombo() const;
    QComboBox* getEndDateCombo() const;
    QPushButton* getImportButton() const;
    QWidget* getLoadingBox() const;
    QLabel* getLoadingLabel() const;
    QLabel* getStatusLabel() const;
    QLabel* getInfoLabel() const;
    QLineEdit* getTraderEdit() const;

public slots:
    // Disables the begin days after the end day and moves the begin day
    // back to the end day when it lies after it.
    void refreshDateCombo();

private:
    std::unique_ptr<Ui::L4IFiltersWidget> ui;
};

#endif // L4IFILTERSWIDGET_H
