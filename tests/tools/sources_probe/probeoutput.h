#ifndef PROBEOUTPUT_H
#define PROBEOUTPUT_H

#include <QObject>
#include <QString>
#include <QStringList>

#include "dealdata.h"
#include "orderdata.h"
#include "paramsdata.h"

// Standard output of the probe: one tab-separated line per event, its name
// first, then the record's fields in their declared order. Date-times are
// "yyyy-MM-dd hh:mm:ss.zzz", flags 0 or 1, numbers in their shortest form.
// Lines are flushed as they are written.
class ProbeOutput : public QObject
{
    Q_OBJECT
public:
    explicit ProbeOutput(QObject* parent = nullptr);

    static QString field(const QString& text) { return text; }
    static QString field(const QDateTime& at);
    static QString field(bool flag);
    static QString field(double number);
    static QString field(qint64 number);
    static QString field(int number);

    static QStringList fields(const DealData& deal);
    static QStringList fields(const OrderData& order);
    static QStringList fields(const ParamsData& params);

public slots:
    void line(const QString& name, const QStringList& fields = QStringList());
    // An operation's result: "NAME true" or "NAME false".
    void result(const QString& name, bool ok);
    // A message on standard error.
    void error(const QString& text);

    void deal(const QString& name, const DealData& deal) { line(name, fields(deal)); }
    void order(const QString& name, const OrderData& order) { line(name, fields(order)); }
    void params(const QString& name, const ParamsData& params) { line(name, fields(params)); }
};

#endif // PROBEOUTPUT_H
