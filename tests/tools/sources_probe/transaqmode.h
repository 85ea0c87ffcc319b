#ifndef TRANSAQMODE_H
#define TRANSAQMODE_H

#include <memory>

#include "probemode.h"

class Transaq;

// "transaq LIB": a TRANSAQ connector over LIB (libtxmlconnector.so, or the
// folder that holds it) with the login, password, server and port of the
// settings store, connected and subscribed at once and disconnected at
// the end of the input; the run ends after that.
class TransaqMode : public ProbeMode
{
    Q_OBJECT
public:
    explicit TransaqMode(ProbeOutput* output, QObject* parent = nullptr);
    ~TransaqMode() override;

    bool start(const QStringList& arguments) override;

private:
    void inputEnded();

    std::unique_ptr<Transaq> connector;
};

#endif // TRANSAQMODE_H
