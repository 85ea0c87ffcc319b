#include "probemodes.h"

#include <QStringList>

#include "dderawmode.h"
#include "quikmode.h"

const QList<ProbeModes::Entry>& ProbeModes::all()
{
    static const QList<Entry> modes{
        {QStringLiteral("quik"), QStringLiteral("SERVICE [FOLDER]"),
         [](ProbeOutput* out) -> ProbeMode* { return new QuikMode(out); }},
        {QStringLiteral("dde-raw"), QStringLiteral("SERVICE"),
         [](ProbeOutput* out) -> ProbeMode* { return new DdeRawMode(out); }},
    };
    return modes;
}

ProbeMode* ProbeModes::make(const QString& name, ProbeOutput* output)
{
    for (const Entry& mode : all()) {
        if (mode.name == name)
            return mode.make(output);
    }
    return nullptr;
}

QString ProbeModes::usage()
{
    QStringList lines{QStringLiteral("usage:")};
    for (const Entry& mode : all())
        lines << QStringLiteral("  sources_probe %1 %2").arg(mode.name, mode.arguments);
    return lines.join(QLatin1Char('\n'));
}
