#ifndef READERLIMITS_H
#define READERLIMITS_H

#include "dravik_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

// Bounds that the report readers keep on hostile files, and the one warning
// line a refused file leaves: it names the bound, never the file's content.
class DRAVIK_EXPORT ReaderLimits {
public:
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;
    static constexpr int MaxNesting = 256;

    // The file's bytes; false, with the warning, when it cannot be opened or
    // is larger than MaxFileBytes.
    static bool readFile(const QString& path, const char* reader, QByteArray* bytes);
    // The rest of an open device, the same way.
    static bool readDevice(QIODevice* device, const char* reader, QByteArray* bytes);
    static void warn(const char* reader, const QString& problem);
};

#endif // READERLIMITS_H
