#ifndef QRIXMODE_H
#define QRIXMODE_H

#include <memory>

#include "probemode.h"

class QRIXServer;

// "qrix PORT": the trade push server on PORT (its address from the
// settings store), printing "listening ADDRESS PORT" once it listens. Each
// input line "ISO date-time;ticker;deal;order;amount" is handed to it as
// one trade; it serves until the run is ended by a terminating signal.
class QrixMode : public ProbeMode
{
    Q_OBJECT
public:
    explicit QrixMode(ProbeOutput* output, QObject* parent = nullptr);
    ~QrixMode() override;

    bool start(const QStringList& arguments) override;

private:
    void trade(const QString& line);

    std::unique_ptr<QRIXServer> server;
};

#endif // QRIXMODE_H
