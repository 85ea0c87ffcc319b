#include "reportcells.h"

QString ReportCells::cell(const QString& text)
{
    // simplified() counts U+00A0 and the other space separators as white space.
    return text.simplified();
}

QString ReportCells::row(const QStringList& cells, QChar delimiter)
{
    QStringList cleaned;
    cleaned.reserve(cells.size());
    int filled = 0;
    int used = 0;
    for (const QString& text : cells) {
        cleaned << cell(text);
        if (!cleaned.constLast().isEmpty()) {
            ++filled;
            used = cleaned.size();
        }
    }
    if (filled < 2)
        return QString();
    QString line;
    for (int i = 0; i < used; ++i) {
        if (i > 0)
            line += delimiter;
        const QString& text = cleaned.at(i);
        line += text.isEmpty() ? QStringLiteral("-") : text;
    }
    return line;
}
