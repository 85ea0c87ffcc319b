#include "commandlineparser.h"

#include "exporter.h"

#include <QMessageLogger>
#include <QTextStream>

#include <cmath>

namespace {

enum class Option { Help, Export, DbVersion, WorkdbVersion, TradesFrom, TradesTo, OrdersFrom };

struct OptionForm
{
    Option option;
    const char* longForm;
    const char* shortForm; // null when there is none
    bool takesValue;
};

// Compared in this order; the first match decides.
const OptionForm kOptions[] = {
    {Option::Help, "--help", "-h", false},
    {Option::Export, "--export", "-e", false},
    {Option::DbVersion, "--db-version", nullptr, true},
    {Option::WorkdbVersion, "--workdb-version", nullptr, false},
    {Option::TradesFrom, "--trades-from", "-T", true},
    {Option::TradesTo, "--trades-to", "-t", true},
    {Option::OrdersFrom, "--orders-from", "-O", true},
};

const OptionForm* findOption(const QString& argument)
{
    for (const OptionForm& form : kOptions) {
        if (argument == QLatin1String(form.longForm))
            return &form;
        if (form.shortForm && argument == QLatin1String(form.shortForm))
            return &form;
    }
    return nullptr;
}

void debugLine(const char* file, int line, const char* function, const char* text)
{
    QMessageLogger(file, line, function).debug("%s", text);
}

#define DEBUG_LINE(text) debugLine(__FILE__, __LINE__, Q_FUNC_INFO, text)

// Firebird reads a ':' after a host name, or after "host/port" or "/port",
// as a server's file ("host:path", "inet://host/path", "[::1]:path"): an
// export would then connect to that server as its administrator.
bool namesServerFile(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString node = name.left(colon);
    const int slash = node.indexOf(QLatin1Char('/'));
    return slash < 0 || (slash + 1 < node.size() && node.indexOf(QLatin1Char('/'), slash + 1) < 0);
}

// The first of `names` that is no local file, or an empty string.
QString firstServerFile(const QStringList& names)
{
    for (const QString& name : names)
        if (namesServerFile(name))
            return name;
    return QString();
}

} // namespace

CommandLineOptions CommandLineParser::parse(const QStringList& arguments)
{
    CommandLineOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const OptionForm* form = findOption(argument);
        if (!form) {
            options.error = QStringLiteral("Unrecognized option: ") + argument;
            break;
        }
        QString value;
        if (form->takesValue) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("Invalid param for ") + argument;
                break;
            }
            value = arguments.at(++i);
        }
        switch (form->option) {
        case Option::Help:
            options.help = true;
            break;
        case Option::Export:
            options.exportMode = true;
            break;
        case Option::DbVersion:
            options.dbVersionFile = value;
            break;
        case Option::WorkdbVersion:
            options.workdbVersion = true;
            break;
        case Option::TradesFrom:
            options.tradesFrom = value;
            break;
        case Option::TradesTo:
            options.tradesTo = value;
            break;
        case Option::OrdersFrom:
            options.ordersFrom = value;
            break;
        }
    }
    return options;
}

QString CommandLineParser::workingVersion()
{
    return Exporter::workingVersion();
}

QString CommandLineParser::usageText()
{
    return QStringList{
        QStringLiteral("equity [--export] [options...]"),
        QStringLiteral("   * --export, -e : Режим экспорта."),
        QStringLiteral(" Options:"),
        QStringLiteral("   * --trades-from <filename>, -T <filename>: Имя БД трейдов, откуда экспортируется."),
        QStringLiteral("   * --trades-to <filename>, -t <filename>: Имя БД трейдов, куда экспортируется."),
        QStringLiteral("   * --orders-from <filename>, -O <filename>: Имя БД ордеров, откуда экспортируется."),
        QStringLiteral("   * --db-version <filename> : Выводится в stdout версия указанной базы."),
        QStringLiteral("   * --workdb-version : Версия в какую експортёр перегоняет."),
        QStringLiteral("   * --help, -h: Описание команд."),
    }.join(QLatin1Char('\n'));
}

int CommandLineParser::dispatch(const CommandLineOptions& options, QTextStream& out)
{
    if (!options.error.isEmpty()) {
        out << "Error: " << options.error << Qt::endl << "    try --help" << Qt::endl;
        DEBUG_LINE("Error while processing args.");
        return 1;
    }
    if (!options.exportMode)
        return NormalStart;

    DEBUG_LINE("Started in export mode.");
    if (options.help) {
        out << usageText() << Qt::endl;
        return 0;
    }
    if (options.workdbVersion) {
        out << workingVersion() << Qt::endl;
        return 0;
    }
    const QString remote = firstServerFile(options.dbVersionFile.isEmpty()
            ? QStringList{options.tradesFrom, options.ordersFrom, options.tradesTo}
            : QStringList{options.dbVersionFile});
    if (!remote.isEmpty()) {
        out << "Error: Not a local file: " << remote << Qt::endl;
        return 1;
    }
    if (!options.dbVersionFile.isEmpty()) {
        Exporter exporter(nullptr);
        const QString version = exporter.getDbVersion(options.dbVersionFile);
        if (version.isEmpty())
            return 1;
        out << version << Qt::endl;
        return 0;
    }
    return runTransfer(options, out);
}

// The transfer prints its progress (whole percents of the whole job) and,
// when it fails, its error line.
int CommandLineParser::runTransfer(const CommandLineOptions& options, QTextStream& out)
{
    Exporter exporter(nullptr);
    int shown = -1;
    auto progress = [&out, &shown](double, double overall) {
        const int percent = int(std::floor(overall));
        if (percent > shown) {
            shown = percent;
            out << "Progress: " << percent << '%' << Qt::endl;
        }
    };
    QObject::connect(&exporter, &Exporter::dealsProgress, progress);
    QObject::connect(&exporter, &Exporter::ordersProgress, progress);
    QObject::connect(&exporter, &Exporter::finished, [&out]() { out << "Progress: 100%" << Qt::endl; });
    QObject::connect(&exporter, &Exporter::error, [&out](const QString& text) { out << "Error: " << text << Qt::endl; });
    const bool ok = exporter.start(options.tradesFrom, options.ordersFrom, options.tradesTo);
    return ok ? 0 : 1;
}

bool CommandLineParser::needsOffscreenPlatform()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
