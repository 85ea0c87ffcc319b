#ifndef L4IWIDGET_H
#define L4IWIDGET_H

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

// The investor contest page.
class L4IWidget : public QWidget {
    Q_OBJECT
public:
    // One participant's deals of one contest day.
    struct DealsRequest {
        int market = 0; // 1 or 2
        QDate date;
        QString trader; // the contest site's name of the participant

        bool operator==(const DealsRequest& other) const
        {
            return market == other.market && date == other.date && trader == other.trader;
        }
        bool operator!=(const DealsRequest& other) const { return !(*this == other); }
    };

    // What the journal reported of one stored deals download.
    struct InsertedDeals {
        int market = 0; // negative when not every deal went in
        QDate date;
        QString trader;
        int count = 0;
    };

    explicit L4IWidget(QWidget* parent = nullptr);

    // Every report received, oldest first.
    const QList<InsertedDeals>& insertedDeals() const { return m_inserted; }

public slots:
    void dealsInserted(int market, QDate d, QString trader, int deals_count);

private:
    QList<InsertedDeals> m_inserted;
};

Q_DECLARE_METATYPE(L4IWidget::DealsRequest)
Q_DECLARE_METATYPE(QList<L4IWidget::DealsRequest>)

#endif // L4IWIDGET_H
