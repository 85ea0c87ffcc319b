#ifndef PROBEMODE_H
#define PROBEMODE_H

#include <QObject>
#include <QStringList>

class ProbeOutput;

// One way of running a trade source from the command line. A mode sets its
// source up in `start` and then reports what the source does through the
// output while the event loop runs.
class ProbeMode : public QObject
{
    Q_OBJECT
public:
    explicit ProbeMode(ProbeOutput* output, QObject* parent = nullptr);

    // False (with a message on the output) when the arguments do not fit or
    // the source cannot start; the probe then ends with exit code 1.
    virtual bool start(const QStringList& arguments) = 0;

protected:
    ProbeOutput* out;
};

#endif // PROBEMODE_H
