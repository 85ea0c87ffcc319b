#ifndef RTSDATADOWNLOADER_H
#define RTSDATADOWNLOADER_H

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QRecursiveMutex;

// Client of the exchanges' public exports: the USD/RUB rate of each day, the
// futures margin list and the futures contract pages. Everything it loads
// stays in memory and is read through the accessors; one recursive lock
// guards all of its state. Lives in the GUI thread.
class RTSDataDownloader : public QObject
{
    Q_OBJECT
public:
    struct UsdRate
    {
        QDateTime loadedAt;     // when the reply that completed it was parsed
        QDate date;
        double earlyRate = -1;  // the value stamped before 15:00
        double lateRate = -1;   // the value stamped at 16:00 or later
    };

    struct FuturesItem
    {
        QString shortCode;      // four characters
        QString code;
        QDate deliveryDate;
        double initialMargin = 0;
    };

    struct FuturesInfo
    {
        bool valid = false;
        QString fullCode;
        QString shortCode;
        QString name;
        QString quotationCurrency;  // "USD", "RUR" or empty
        QDate circulationStart;
        QDate lastTradingDay;
        QDate executionDate;
        double lot = 1;
        double priceStep = 1;
        double priceStepValue = 1;
        double registrationFee = 0;
        double scalpingFee = 0;
        double negotiatedDealFee = 0;
        double executionFee = 0;
        double initialMargin = 1;
    };

    explicit RTSDataDownloader(QObject* parent);
    ~RTSDataDownloader() override;

    // The late rate of a date, or -1 when none has arrived.
    double rate(const QDate& date) const;
    // When the rate of a date arrived; null when it has not.
    QDateTime rateMoment(const QDate& date) const;

    // Starts a single-shot timer to timerReceived unless one is running.
    void armTimer(int ms);
    QDateTime futuresListTime() const;
    QStringList futuresCodes() const;
    QDateTime futuresInfoTime(const QString& short_code) const;
    FuturesInfo futuresInfo(const QString& short_code) const;

    // Reply bodies as the parsers get them: UTF-8 up to the first NUL byte;
    // Windows-1251 (the contract pages).
    static QString decodeUtf8(const QByteArray& body);
    static QString decodeWindows1251(const QByteArray& body);
    // Page parsers; they work on text alone.
    static bool parseUsdRates(const QString& text, QList<UsdRate>* rates);
    static bool parseFuturesList(const QString& text, QList<FuturesItem>* items);
    static bool parseContractPage(const QString& page, FuturesInfo* info);
    static QMap<QString, QString> splitTableCells(const QString& table);
    // Sets `field` from the first label containing `word` when its value
    // reads as a number; true when it did.
    static bool findNumber(const QMap<QString, QString>& cells, const QString& word, double* field);

signals:
    void futuresListUpdated();
    void futuresInfoUpdated(QString short_code);
    void usdRatesUpdated();

public slots:
    void updateFuturesList();
    void updateFuturesInfo(QString short_code);
    void updateUSDRates(QDate begin_date, QDate end_date);
    void mgrFinished(QNetworkReply* reply);
    void timerReceived();

private:
    enum RequestKind { FuturesListRequest = 0, ContractPageRequest = 1, UsdRatesRequest = 2 };

    struct LoadedInfo
    {
        QDateTime loadedAt;
        FuturesInfo info;
    };

    void send(const QString& url, RequestKind kind);
    void readUsdRates(const QByteArray& body);
    void readFuturesList(const QByteArray& body);
    void readContractPage(const QByteArray& body);

    QNetworkAccessManager* m_manager = nullptr;
    QRecursiveMutex* m_lock = nullptr;
    bool m_timerArmed = false;
    QString m_futuresListUrl;
    QString m_contractPageUrl;
    QString m_usdRateUrl;
    QMap<QString, FuturesItem> m_futures;
    QMap<QString, LoadedInfo> m_futuresInfo;
    QMap<QDate, UsdRate> m_usdRates;
    QStringList m_pageQueue;
    QDateTime m_futuresListTime;
    QMap<QNetworkReply*, int> m_pending;
};

#endif // RTSDATADOWNLOADER_H
