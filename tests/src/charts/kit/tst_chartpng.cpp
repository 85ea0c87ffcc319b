// The kit's PNG files read back as the images they were made of.
#include <QtTest>

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <random>

#include "chartpng.h"

namespace {

QImage randomImage(const QSize& size, QImage::Format format)
{
    std::mt19937 random(uint(size.width() * 31 + size.height()));
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    return image;
}

// The data of the file's chunks of `type`, one after the other.
QByteArray chunkData(const QByteArray& file, const char* type)
{
    QByteArray data;
    for (int at = 8; at + 12 <= file.size();) {
        const int length = int(qFromBigEndian<quint32>(file.constData() + at));
        if (file.mid(at + 4, 4) == type)
            data += file.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

} // namespace

class TestChartPng : public QObject {
    Q_OBJECT

private slots:
    void readsBackAsTheImage_data();
    void readsBackAsTheImage();
    void nothingForANullImage();
    void writesIntoMemoryNobodyElseHolds();
};

void TestChartPng::readsBackAsTheImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addRow("one pixel") << QSize(1, 1) << QImage::Format_RGB32;
    QTest::addRow("a chart's size") << QSize(300, 200) << QImage::Format_RGB32;
    QTest::addRow("odd sizes") << QSize(641, 263) << QImage::Format_RGB32;
    QTest::addRow("rows longer than a stored block") << QSize(30000, 3) << QImage::Format_RGB32;
    QTest::addRow("many short rows") << QSize(2, 20000) << QImage::Format_RGB32;
    QTest::addRow("opaque ARGB") << QSize(120, 80) << QImage::Format_ARGB32;
}

void TestChartPng::readsBackAsTheImage()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);

    const QImage image = randomImage(size, format);
    QByteArray file = ChartPng::encode(image);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(back.size(), size);
    QVERIFY(back.convertToFormat(QImage::Format_RGB32) == image.convertToFormat(QImage::Format_RGB32));

    // The image data as zlib keeps it: rows of no filter and RGB bytes.
    QByteArray stream = chunkData(file, "IDAT");
    const int rowBytes = 1 + 3 * size.width();
    char length[4];
    qToBigEndian<quint32>(quint32(rowBytes * size.height()), length);
    const QByteArray rows = qUncompress(QByteArray(length, 4) + stream);
    QCOMPARE(rows.size(), rowBytes * size.height());
    const QRgb last = image.pixel(size.width() - 1, size.height() - 1);
    QCOMPARE(rows.at(rows.size() - rowBytes), '\0');
    QCOMPARE(uchar(rows.at(rows.size() - 3)), uchar(qRed(last)));
    QCOMPARE(uchar(rows.at(rows.size() - 1)), uchar(qBlue(last)));
}

void TestChartPng::nothingForANullImage()
{
    QVERIFY(ChartPng::encode(QImage()).isEmpty());
}

void TestChartPng::writesIntoMemoryNobodyElseHolds()
{
    const QImage image = randomImage(QSize(50, 40), QImage::Format_RGB32);
    const QByteArray expected = ChartPng::encode(image);

    QByteArray roomy(expected.size() * 2, 'x');
    const char* memory = roomy.constData();
    const QByteArray written = ChartPng::encode(image, std::move(roomy));
    QCOMPARE(written, expected);
    QCOMPARE(written.constData(), memory);

    // Bytes someone else holds stay as they are.
    const QByteArray held(expected.size(), 'y');
    QCOMPARE(ChartPng::encode(image, held), expected);
    QCOMPARE(held, QByteArray(expected.size(), 'y'));
}

QTEST_MAIN(TestChartPng)
#include "tst_chartpng.moc"
