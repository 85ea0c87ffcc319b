// Runs one of the program's trade sources and prints what it reports, one
// tab-separated line per signal.
#include <QCoreApplication>
#include <QMetaType>

#include <memory>

#include "dealdata.h"
#include "loggerconsolewriter.h"
#include "loggermanager.h"
#include "orderdata.h"
#include "paramsdata.h"
#include "probemode.h"
#include "probemodes.h"
#include "probeoutput.h"
#include "unixsignalwatcher.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<DealData>("DealData");
    qRegisterMetaType<OrderData>("OrderData");
    qRegisterMetaType<ParamsData>("ParamsData");

    LoggerManager logs;
    logs.registerWriter(2, QStringLiteral("all"), new LoggerConsoleWriter(1));

    ProbeOutput out;
    QStringList arguments = app.arguments().mid(1);
    std::unique_ptr<ProbeMode> mode(arguments.isEmpty() ? nullptr : ProbeModes::make(arguments.takeFirst(), &out));
    if (!mode) {
        out.error(ProbeModes::usage());
        return 1;
    }
    // A terminating signal ends the run cleanly, so that every source is
    // torn down as the program tears it down.
    UnixSignalWatcher watcher;
    QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    if (!mode->start(arguments))
        return 1;
    const int code = app.exec();
    mode.reset();
    return code;
}
