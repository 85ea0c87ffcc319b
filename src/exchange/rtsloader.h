#ifndef RTSLOADER_H
#define RTSLOADER_H

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include "logger.h"
#include "rtsloaderreply.h"
#include "rtspageparser.h"

class QNetworkAccessManager;
class QNetworkReply;

// Fetches pages from the exchanges' public sites and turns each result into
// an RtsLoaderReply. A request slot returns the pending reply at once; the
// reply is emitted by requestFinished exactly once, after which it belongs
// to the receiver. Lives in the GUI thread.
class RtsLoader : public QObject
{
    Q_OBJECT
public:
    explicit RtsLoader(QObject* parent = nullptr);
    ~RtsLoader() override;

    // The code of the nearest quarterly futures contract of the ticker's
    // base: "Si" in October 2014 gives "SiZ4", in December 2014 "SiH5".
    QString monthCodedTicker(QString ticker);

signals:
    void requestFinished(RtsLoaderReply* reply);

public slots:
    // Each returns the new pending reply, or null when nothing was sent.
    RtsLoaderReply* getInstrumentList(int market_platform);
    RtsLoaderReply* getInstrumentInfo(int market_platform, QString ticker);
    RtsLoaderReply* getUsdRates(QDate start_d, QDate end_d);
    // The contest's pages: the days of a year, the participants of a day
    // (all its pages) and one participant's deals of a day.
    RtsLoaderReply* getL4I_Days(int market, int year);
    RtsLoaderReply* getL4I_Stat(int market, QDate d);
    RtsLoaderReply* getL4I_Deals(int market, QDate d, QString trader);

    void slMgrRequestFinished(QNetworkReply* reply);

private:
    struct PendingRequest
    {
        QString url; // without the form fields of a POST
        QNetworkReply* networkReply = nullptr;
        RtsLoaderReply* reply = nullptr;
        int pageRead = 0; // the last page of a paged result read so far
        int pagesRead = 0;
    };

    void get(const QString& url, RtsLoaderReply* reply);
    void post(const QString& url, const QUrlQuery& fields, RtsLoaderReply* reply, const PendingRequest* previous = nullptr);
    void finish(RtsLoaderReply* reply, int status);

    void handleInstruments(const PendingRequest& pending, const QString& text);
    // Whether a paged result may go on after `page`; ends the reply when not.
    bool withinPaging(const PendingRequest& pending, int page, int lastPage);
    // Asks for the page after `page` of a paged result.
    void postNextPage(const PendingRequest& pending, int page, const QUrlQuery& fields);
    void handleStatistics(const PendingRequest& pending, const QString& text);
    // The contest statistics and deals page of a day.
    QString contestPage(int market, const QDate& day) const;
    void handleOptionStrikes(const PendingRequest& pending, const QString& text);
    void askStrikes(const QString& url, RtsLoaderReply* reply);

    QNetworkAccessManager* m_manager = nullptr;
    QList<PendingRequest> m_pending;
    Logger m_log;
    QMap<int, QString> m_monthLetters;
    RtsPageParser m_parser;
    QString m_rtsSite;
    QString m_moexSite;
    QString m_uxSite;
    QString m_moexContest;
    QString m_rtsContest;
    QString m_uxContest;
};

#endif // RTSLOADER_H
