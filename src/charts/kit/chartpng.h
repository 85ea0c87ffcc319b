#ifndef CHARTPNG_H
#define CHARTPNG_H

#include <QByteArray>

class QImage;

// Writes an opaque image as a PNG file of 8-bit RGB rows, stored without
// compression: the fastest to write and to read back in memory, where size
// does not matter.
class ChartPng {
public:
    // The file's bytes; empty for a null image.
    static QByteArray encode(const QImage& image);
};

#endif // CHARTPNG_H
