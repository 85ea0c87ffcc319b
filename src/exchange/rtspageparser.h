#ifndef RTSPAGEPARSER_H
#define RTSPAGEPARSER_H

#include <QString>
#include <QStringList>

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

private:
    bool processCsvList(const QString& text, RtsLoaderReply::Instruments* payload) const;
    bool processTable(const QString& text, RtsLoaderReply::Instruments* payload, int* page, int* lastPage) const;
    void error(const QString& message) const;

    const Logger* m_log;
};

#endif // RTSPAGEPARSER_H
