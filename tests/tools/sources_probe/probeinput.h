#ifndef PROBEINPUT_H
#define PROBEINPUT_H

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

// Standard input of the probe, read line by line as it comes while the
// event loop runs.
class ProbeInput : public QObject
{
    Q_OBJECT
public:
    explicit ProbeInput(QObject* parent = nullptr);

signals:
    // One line without its line end.
    void line(QString text);
    // The end of the input; no line follows.
    void finished();

private:
    void readSome();
    void end();

    QSocketNotifier notifier;
    QByteArray pending;
};

#endif // PROBEINPUT_H
