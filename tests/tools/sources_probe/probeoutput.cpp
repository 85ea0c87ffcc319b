#include "probeoutput.h"

#include <QLocale>

#include <cstdio>

ProbeOutput::ProbeOutput(QObject* parent)
    : QObject(parent)
{
}

QString ProbeOutput::field(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString ProbeOutput::field(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString ProbeOutput::field(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString ProbeOutput::field(qint64 number)
{
    return QString::number(number);
}

QString ProbeOutput::field(int number)
{
    return QString::number(number);
}

QStringList ProbeOutput::fields(const DealData& d)
{
    return {field(d.classCode), field(d.account), field(d.clientCode), field(d.secCode), field(d.tradeNum),
            field(d.orderNum), field(d.dateTime), field(d.isSell), field(d.price), field(d.qty), field(d.comment)};
}

QStringList ProbeOutput::fields(const OrderData& o)
{
    return {field(o.classCode), field(o.account), field(o.clientCode), field(o.secCode),
            field(o.orderNum), field(o.dateTime), field(o.isSell), field(o.price),
            field(o.qty), field(o.balance), field(o.status), field(o.comment)};
}

QStringList ProbeOutput::fields(const ParamsData& p)
{
    return {field(p.time), field(p.shortName), field(p.offer), field(p.bid)};
}

void ProbeOutput::line(const QString& name, const QStringList& fields)
{
    QStringList cells(name);
    cells << fields;
    const QByteArray bytes = cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void ProbeOutput::result(const QString& name, bool ok)
{
    line(name, {ok ? QStringLiteral("true") : QStringLiteral("false")});
}

void ProbeOutput::error(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
