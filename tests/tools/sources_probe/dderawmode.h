#ifndef DDERAWMODE_H
#define DDERAWMODE_H

#include "probemode.h"

namespace Velmora {
class DdeTable;
class DdeTopic;
}

// "dde-raw SERVICE": the process's DDE service under SERVICE, printing each
// conversation's start ("connected ID NAME REST"), each poked block
// ("table ID ROWS COLS" and its cells in row-major order joined by "|",
// numbers shortest, texts as they are, missing cells empty) and each end
// ("disconnected ID").
class DdeRawMode : public ProbeMode
{
    Q_OBJECT
public:
    explicit DdeRawMode(ProbeOutput* output, QObject* parent = nullptr);

    bool start(const QStringList& arguments) override;

    static QString cells(const Velmora::DdeTable& table);

private:
    void connected(int id, Velmora::DdeTopic* topic);
    void received(int id, Velmora::DdeTable* table);
    void disconnected(int id);
};

#endif // DDERAWMODE_H
