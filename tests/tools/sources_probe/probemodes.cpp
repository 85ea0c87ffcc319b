#include "probemodes.h"

#include <QStringList>

#include "dderawmode.h"
#include "qrixmode.h"
#include "quikmode.h"
#include "transaqmode.h"

const QList<ProbeModes::Entry>& ProbeModes::all()
{
    static const QList<Entry> modes{
        {QStringLiteral("quik"), QStringLiteral("SERVICE [FOLDER]"),
         [](ProbeOutput* out) -> ProbeMode* { return new QuikMode(out); }},
        {QStringLiteral("dde-raw"), QStringLiteral("SERVICE"),
         [](ProbeOutput* out) -> ProbeMode* { return new DdeRawMode(out); }},
        {QStringLiteral("transaq"), QStringLiteral("LIB"),
         [](ProbeOutput* out) -> ProbeMode* { return new TransaqMode(out); }},
        {QStringLiteral("qrix"), QStringLiteral("PORT"),
         [](ProbeOutput* out) -> ProbeMode* { return new QrixMode(out); }},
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
