#include "quikmode.h"

#include "appsettings.h"
#include "probeoutput.h"
#include "quik.h"

QuikMode::QuikMode(ProbeOutput* output, QObject* parent)
    : ProbeMode(output, parent)
{
}

QuikMode::~QuikMode() = default;

bool QuikMode::start(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        out->error(QStringLiteral("quik: SERVICE [FOLDER]"));
        return false;
    }
    const QString folder =
        arguments.size() > 1 ? arguments.at(1) : AppSettings().value(QStringLiteral("QuikPath")).toString();
    link = std::make_unique<Quik>(arguments.at(0));
    // Trades of the library come from its thread; the output takes them in
    // the order they were sent.
    QObject::connect(link.get(), &Quik::onDeal, out, [this](DealData deal) { out->deal(QStringLiteral("onDeal"), deal); },
                     Qt::QueuedConnection);
    QObject::connect(link.get(), &Quik::onOrder, out,
                     [this](OrderData order) { out->order(QStringLiteral("onOrder"), order); }, Qt::QueuedConnection);
    QObject::connect(link.get(), &Quik::onParams, out,
                     [this](ParamsData params) { out->params(QStringLiteral("onParams"), params); },
                     Qt::QueuedConnection);
    QObject::connect(link.get(), &Quik::onDDEParseError, out, [this](QString title, QString message) {
        out->line(QStringLiteral("onDDEParseError"), {title, message});
    });
    QObject::connect(link.get(), &Quik::onStatusChanged, out, [this] { out->line(QStringLiteral("onStatusChanged")); });
    const bool connected = link->connectToQuik(folder);
    out->result(QStringLiteral("connectToQuik"), connected);
    if (connected)
        link->startTrades();
    return true;
}
