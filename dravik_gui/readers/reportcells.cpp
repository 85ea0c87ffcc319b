#include "reportcells.h"

namespace {

// Whether simplified() would change nothing: no white space at the ends,
// and inside only single ordinary blanks.
bool isSimple(const QString& text)
{
    const QChar* c = text.constData();
    const int size = text.size();
    bool blank = true;
    for (int i = 0; i < size; ++i) {
        const ushort u = c[i].unicode();
        if (u > ' ' && u < 0x7F)
            blank = false;
        else if (u == ' ' && !blank)
            blank = true;
        else if (c[i].isSpace())
            return false;
        else
            blank = false;
    }
    return !blank || size == 0;
}

} // namespace

QString ReportCells::cell(const QString& text)
{
    // simplified() counts U+00A0 and the other space separators as white
    // space; most cells are simple already and are kept as they are.
    return isSimple(text) ? text : text.simplified();
}

QString ReportCells::row(const QStringList& cells, QChar delimiter)
{
    QStringList cleaned;
    cleaned.reserve(cells.size());
    int filled = 0;
    int used = 0;
    int length = 0;
    for (const QString& text : cells) {
        cleaned << cell(text);
        const int size = cleaned.constLast().size();
        if (size > 0) {
            ++filled;
            used = cleaned.size();
        }
        length += qMax(size, 1) + 1;
    }
    if (filled < 2)
        return QString();
    QString line;
    line.reserve(length);
    for (int i = 0; i < used; ++i) {
        if (i > 0)
            line += delimiter;
        const QString& text = cleaned.at(i);
        if (text.isEmpty())
            line += QLatin1Char('-');
        else
            line += text;
    }
    return line;
}
