#ifndef RTSPAGEPARSER_H
#define RTSPAGEPARSER_H

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "rtsloaderreply.h"

class Logger;

// The exchange loader's page parsers: each reads one page's text into a
// payload and tells whether the page was usable. They need no network, so
// they can be run on any bytes. Messages go to the given channel.
class RtsPageParser
{
public:
    explicit RtsPageParser(const Logger* log);

    // Instrument list of the payload's platform. The page numbers are given
    // for the paged lists (121, 122, 321, 322) and left null for the
    // semicolon lists (101, 102, 301).
    bool processInstruments(const QString& text, RtsLoaderReply::Instruments* payload, int* page = nullptr,
                            int* lastPage = nullptr) const;
    bool processInstrumentInfo(const QString& text, RtsLoaderReply::InstrumentInfo* info) const;
    bool processOptionStrikes(const QString& text, QStringList* strikes) const;

    // Contest pages. The days of the page's day select, ascending; false
    // when the page has none.
    bool processDays(const QString& text, QList<QDate>* days) const;
    // One page of a day's participants; the page numbers read from its
    // navigation bar.
    bool processStat(const QString& text, RtsLoaderReply::Statistics* payload, int* page, int* lastPage) const;
    // One participant's deals of a day; a page without a deals table has none.
    bool processDeals(const QString& text, RtsLoaderReply::Deals* payload) const;
    // A deal time "hh:mm:ss"; any other text leaves `time` as it was.
    static void parseDealTime(const QString& text, QTime* time, bool* ok);

private:
    bool processCsvList(const QString& text, RtsLoaderReply::Instruments* payload) const;
    bool processTable(const QString& text, RtsLoaderReply::Instruments* payload, int* page, int* lastPage) const;
    bool readStatRow(QStringList& cells, RtsLoaderReply::Statistics::Entry* entry) const;
    bool readDealRow(QStringList& cells, RtsLoaderReply::Deals::Entry* entry) const;
    void error(const QString& message) const;

    const Logger* m_log;
};

#endif // RTSPAGEPARSER_H
