#ifndef FILTERSWIDGET_H
#define FILTERSWIDGET_H

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QTime>

namespace Json {
class Value;
}
namespace Ui {
class FiltersWidget;
}
class QLineEdit;
class QTableWidget;

// The filter panel beside the journal pages.
class FiltersWidget : public QFrame
{
    Q_OBJECT
public:
    // One account, strategy or symbol of the panel's lists.
    struct FilterItem
    {
        qint64 id = 0;
        QString name;
        bool isActive = false;
        bool isChecked = false;

        bool operator==(const FilterItem& other) const;
        bool operator!=(const FilterItem& other) const { return !(*this == other); }
    };

    // The filter of one journal view.
    struct FilterData
    {
        // Flags 0 to 5 tell how the page uses the panel; 6 to 8 switch the
        // begin, the end and the time-of-day window on.
        struct Flags
        {
            enum Index {
                Enabled = 0,
                JoinVisible,
                LongShortWords,
                DatesEnabled,
                TimesEnabled,
                DayRangeEnabled,
                FromOn,
                ToOn,
                DayRangeOn,
                Count
            };

            bool enabled = true;
            bool joinVisible = false;
            bool longShortWords = false;
            bool datesEnabled = true;
            bool timesEnabled = true;
            bool dayRangeEnabled = true;
            bool fromOn = true;
            bool toOn = true;
            bool dayRangeOn = false;

            // Access by index, 0 to 8.
            bool& operator[](int index);
            bool operator[](int index) const;

            bool operator==(const Flags& other) const;
            bool operator!=(const Flags& other) const { return !(*this == other); }
        };

        Flags flags;
        QDateTime from = QDateTime(QDate::currentDate(), QTime(0, 0, 0));
        QDateTime to = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        QTime dayFrom = QTime(0, 0, 0);
        QTime dayTo = QTime(23, 59, 59);
        int direction = 0;        // 0 all, -1 buys or longs, +1 sells or shorts
        QString minVolume;        // empty, or fixed notation with six decimals
        QString maxVolume;
        bool joinAccounts = false;
        bool joinTraders = false;
        bool joinSymbols = false;
        bool showHidden = false;
        QMap<QString, FilterItem> accounts;
        QMap<QString, FilterItem> traders;
        QMap<QString, FilterItem> symbols;
        int mode = 0;             // diary grouping: 0 days, 1 weeks, 2 months

        bool operator==(const FilterData& other) const;
        bool operator!=(const FilterData& other) const { return !(*this == other); }
    };

    FiltersWidget(Json::Value* config, QWidget* parent = nullptr);
    ~FiltersWidget() override;

    FilterData filterData();
    bool isTradersVisible() const;

public slots:
    void setDataFromWidget(const FiltersWidget::FilterData& d);
    void setDataFlags(const FiltersWidget::FilterData& d);
    void setUpdatedData(const FiltersWidget::FilterData& d);
    void setVisibleUnionDiaryModeCMB(bool isVisible);
    void updateDisabled();

    void accountsAllToggled();
    void tradersAllToggled();
    void symbolsAllToggled();
    void accountsCellClicked(int row, int col);
    void tradersCellClicked(int row, int col);
    void symbolsCellClicked(int row, int col);

    void todayClicked();
    void dayClicked();
    void eveClicked();

    void setShowHidden(bool is_show);
    void setTradersAutovisible(bool active);
    void setBeginDT(QDateTime dt);
    void datetimeFromStatistcsWgt(QDateTime& datetime);

    void resetJoinState(bool for_account = false);
    void resetAllState(bool for_account = false);
    void activateAccount(qlonglong id, QString name);
    void activateSymbol(qlonglong id, QString name);
    void activateSymbolByName(QString name);

signals:
    void refreshClicked();
    void tradersVisibleChanged(bool is_visible);
    void propertyChanged();

private:
    typedef QMap<QString, FilterItem> ItemMap;

    void setQuickRange(const QTime& begin, const QTime& end);
    void updateTradersVisibility();
    void setListColumns();
    void fillList(QTableWidget* table, ItemMap& items);
    void appendRow(QTableWidget* table, const FilterItem& item);
    void activateRows(QTableWidget* table, bool matchId, qlonglong id, const QString& name);

    static void setAllRows(QTableWidget* table, bool checked);
    static void toggleRow(QTableWidget* table, int row);
    static bool isRowChecked(const QTableWidget* table, int row);
    static void setRowChecked(QTableWidget* table, int row, bool checked);
    static QString rowName(const QTableWidget* table, int row);
    static void applyMarks(QTableWidget* table, const ItemMap& items);
    static void readMarks(const QTableWidget* table, ItemMap& items);
    static QString volumeBound(QLineEdit* edit);

    Ui::FiltersWidget* ui;
    FilterData m_data;
    Json::Value* m_config;
    bool m_showHidden;
    bool m_tradersAutovisible;
};

Q_DECLARE_METATYPE(FiltersWidget::FilterData)
Q_DECLARE_METATYPE(FiltersWidget::FilterItem)

#endif // FILTERSWIDGET_H
