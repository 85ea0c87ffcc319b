// Every image of the program's resources decodes and is not blank; the
// loading indicator animates in a loop.
#include <QDirIterator>
#include <QImageReader>
#include <QMovie>
#include <QSet>
#include <QTest>

class ResourceImagesTest : public QObject
{
    Q_OBJECT

    static int distinctPixels(const QImage& image)
    {
        QSet<QRgb> seen;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                seen.insert(argb.pixel(x, y));
        return seen.size();
    }

private slots:
    void initTestCase() { Q_INIT_RESOURCE(equity); }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator it(QStringLiteral(":/images"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path)) << path;
        }
    }

    void images()
    {
        QFETCH(QString, path);
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(distinctPixels(image) > 1);
        if (path.contains(QLatin1String("/ico_")) || path.endsWith(QLatin1String(".gif"))) {
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }

    void loadingAnimation()
    {
        QMovie movie(QStringLiteral(":/images/rc/loading1.gif"));
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() >= 2);
        QCOMPARE(movie.loopCount(), -1);
        QList<QImage> frames;
        for (int i = 0; i < movie.frameCount(); ++i) {
            QVERIFY(movie.jumpToFrame(i));
            QVERIFY(movie.nextFrameDelay() > 0);
            frames << movie.currentImage();
        }
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames[i].size(), frames[0].size());
            QVERIFY(frames[i] != frames[(i + 1) % frames.size()]);
        }
    }
};

QTEST_MAIN(ResourceImagesTest)
#include "tst_resourceimages.moc"
