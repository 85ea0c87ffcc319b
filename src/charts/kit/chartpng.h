#ifndef CHARTPNG_H
#define CHARTPNG_H

#include <QByteArray>

class QImage;

// Writes an opaque image as a PNG file of 8-bit RGB rows, stored without
// compression: the fastest to write and to read back in memory, where size
// does not matter.
class ChartPng {
public:
    // The file's bytes, in the memory of `into` where it has room and
    // nobody else holds it; empty for a null image.
    static QByteArray encode(const QImage& image, QByteArray into = QByteArray());
};

#endif // CHARTPNG_H
