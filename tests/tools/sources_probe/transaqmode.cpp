#include "transaqmode.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "appsettings.h"
#include "probeinput.h"
#include "probeoutput.h"
#include "transaq/transaq.h"
#include "transaq/transaqcredentials.h"

TransaqMode::TransaqMode(ProbeOutput* output, QObject* parent)
    : ProbeMode(output, parent)
{
}

TransaqMode::~TransaqMode() = default;

bool TransaqMode::start(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        out->error(QStringLiteral("transaq: LIB"));
        return false;
    }
    const QFileInfo library(arguments.at(0));
    if (!library.isDir() && library.fileName() != Transaq::libraryFileName()) {
        out->error(QStringLiteral("transaq: LIB is %1 or the folder that holds it").arg(Transaq::libraryFileName()));
        return false;
    }
    Transaq::setLibraryFolder(library.isDir() ? library.absoluteFilePath() : library.absolutePath());
    connector = std::make_unique<Transaq>();
    AppSettings store;
    TransaqCredentials::read(store).applyTo(*connector);

    // Everything reaches the output through the event loop, in the order
    // it was emitted, from whichever thread.
    QObject::connect(connector.get(), &Transaq::onConnected, out, [this] { out->line(QStringLiteral("onConnected")); },
                     Qt::QueuedConnection);
    QObject::connect(connector.get(), &Transaq::onDisconnected, out,
                     [this] { out->line(QStringLiteral("onDisconnected")); }, Qt::QueuedConnection);
    QObject::connect(connector.get(), &Transaq::onError, out,
                     [this](QString error) { out->line(QStringLiteral("onError"), {error}); }, Qt::QueuedConnection);
    QObject::connect(connector.get(), &Transaq::onDealRecieved, out,
                     [this](DealData deal) { out->deal(QStringLiteral("onDealRecieved"), deal); },
                     Qt::QueuedConnection);

    connector->connect();
    connector->subscribe();
    auto* input = new ProbeInput(this);
    QObject::connect(input, &ProbeInput::finished, this, &TransaqMode::inputEnded, Qt::QueuedConnection);
    return true;
}

void TransaqMode::inputEnded()
{
    connector->disconnect();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
