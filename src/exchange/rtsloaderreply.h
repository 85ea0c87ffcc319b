#ifndef RTSLOADERREPLY_H
#define RTSLOADERREPLY_H

#include <QDate>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTime>

// One result of the exchange loader. Created pending by a request slot,
// handed over once by RtsLoader::requestFinished; from then on the receiver
// owns it. The reply owns its payload and the payload owns its entries.
class RtsLoaderReply
{
public:
    enum Type {
        InstrumentList = 1,
        InstrumentDetails = 2,
        UsdRates = 3, // never created
        ContestDays = 4,
        ContestStatistics = 5,
        ContestDeals = 6,
    };
    enum Status {
        Pending = 0,
        Done = 1,
        ParseFailed = -1,
        NetworkFailed = -100,
    };

    // The instrument list of one market platform (type 1).
    struct Instruments
    {
        struct Entry
        {
            QString name; // the code the list shows
            QString full_name;
            QString description;
            QString base; // option lists only
            QStringList strikes; // option lists only
            QDate expiration; // futures and options
            int contract_id = 0; // option lists only
            double lot = 0.0; // not filled by the loader
        };

        Instruments() = default;
        ~Instruments();
        Q_DISABLE_COPY(Instruments)

        int market_platform = 0;
        QList<Entry*> entries; // owned, in page order
    };

    // The details of one contract (type 2); numbers stay -1.0 while the page gives none.
    struct InstrumentInfo
    {
        bool found = false;
        int market_platform = 0;
        QString ticker;
        QString full_code;
        QString short_code;
        QString currency; // "RUR" or "USD"
        double lot = -1.0;
        double step = -1.0;
        double step_price = -1.0;
        double commission = -1.0;
    };

    // The trading days of one contest year (type 4).
    struct Days
    {
        int market = 0;
        int year = 0;
        QList<QDate> days; // ascending
    };

    // The participants' statistics of one contest day (type 5).
    struct Statistics
    {
        struct Entry
        {
            QString nick;
            QDate start_date;
            double start_deposit = 0.0;
            int day_deals_count = 0;
            double day_percent_profit = 0.0;
            double day_profit = 0.0;
            double percent_profit = 0.0;
            double profit = 0.0;
        };

        Statistics() = default;
        ~Statistics();
        Q_DISABLE_COPY(Statistics)

        int market = 0;
        int year = 0;
        QList<QDate> days; // the contest days the page offers
        QDate date; // the requested day
        QList<Entry*> entries; // owned, in page order
    };

    // One participant's deals of one contest day (type 6).
    struct Deals
    {
        struct Entry
        {
            int row = 0; // 0-based row of the page's table
            QString ticker;
            bool sell = false;
            double price = 0.0;
            int amount = 0; // always positive
            QTime time;
        };

        Deals() = default;
        ~Deals();
        Q_DISABLE_COPY(Deals)

        int market = 0;
        QString trader; // as requested
        QDate date; // the requested day
        QList<Entry*> entries; // owned, in page order
        QList<QDate> days; // the contest days the page offers
    };

    RtsLoaderReply() = default;
    explicit RtsLoaderReply(int type);
    ~RtsLoaderReply();
    Q_DISABLE_COPY(RtsLoaderReply)

    // Deletes every payload with what it owns and nulls its pointer, so a
    // second call does nothing.
    void release();

    int type = 0;
    int status = Pending;
    int page = -1; // option lists: the option whose strikes are being fetched
    Instruments* instruments = nullptr;
    InstrumentInfo* info = nullptr;
    QMap<QDate, double>* rates = nullptr;
    Days* days = nullptr;
    Statistics* statistics = nullptr;
    Deals* deals = nullptr;
};

Q_DECLARE_METATYPE(RtsLoaderReply*)
Q_DECLARE_METATYPE(RtsLoaderReply::Instruments::Entry)
Q_DECLARE_METATYPE(QList<RtsLoaderReply::Instruments::Entry>)
Q_DECLARE_METATYPE(RtsLoaderReply::InstrumentInfo)

#endif // RTSLOADERREPLY_H
