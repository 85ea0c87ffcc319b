#include "qrixmode.h"

#include <QDateTime>

#include "probeinput.h"
#include "probeoutput.h"
#include "qrixserver.h"

QrixMode::QrixMode(ProbeOutput* output, QObject* parent)
    : ProbeMode(output, parent)
{
}

QrixMode::~QrixMode() = default;

bool QrixMode::start(const QStringList& arguments)
{
    bool number = false;
    const uint port = arguments.size() == 1 ? arguments.at(0).toUInt(&number) : 0;
    if (!number || port == 0 || port > 65535) {
        out->error(QStringLiteral("qrix: PORT (1 to 65535)"));
        return false;
    }
    server = std::make_unique<QRIXServer>(quint16(port));
    if (!server->isListening()) {
        out->error(QStringLiteral("qrix: cannot listen on port %1").arg(port));
        return false;
    }
    out->line(QStringLiteral("listening"),
              {server->serverAddress().toString(), QString::number(server->serverPort())});
    auto* input = new ProbeInput(this);
    QObject::connect(input, &ProbeInput::line, this, &QrixMode::trade);
    return true;
}

void QrixMode::trade(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(';'));
    bool numbers[3] = {false, false, false};
    const QDateTime at = fields.size() == 5 ? QDateTime::fromString(fields.at(0), Qt::ISODateWithMs) : QDateTime();
    const qulonglong deal = fields.value(2).toULongLong(&numbers[0]);
    const qulonglong order = fields.value(3).toULongLong(&numbers[1]);
    const int amount = fields.value(4).toInt(&numbers[2]);
    if (!at.isValid() || !numbers[0] || !numbers[1] || !numbers[2]) {
        out->error(QStringLiteral("qrix: not a trade line (ISO date-time;ticker;deal;order;amount): ") + line);
        return;
    }
    server->catched(at, fields.at(1), deal, order, amount);
}
