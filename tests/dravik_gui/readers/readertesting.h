#ifndef READERTESTING_H
#define READERTESTING_H

#include "filereader.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtTest/QtTest>

// What the tests of the XML and RTF readers share: files written for them,
// their lines read to the end, the warning lines that opening writes, and
// the checks that both readers must pass alike. Hostile test files hold the
// word "SECRET", which no warning line may repeat.
class ReaderTesting {
public:
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A file of exactly size bytes: head, line feeds, tail.
    static bool writePadded(const QString& path, const QByteArray& head, const QByteArray& tail, qint64 size)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
            return false;
        const QByteArray block(1 << 20, '\n');
        for (qint64 left = size - head.size() - tail.size(); left > 0; left -= block.size()) {
            const int n = int(qMin<qint64>(left, block.size()));
            if (file.write(block.constData(), n) != n)
                return false;
        }
        return file.write(tail) == tail.size() && file.size() == size;
    }

    template <class Reader> static QStringList readAll(Reader& reader)
    {
        QStringList lines;
        while (!reader.atEnd())
            lines << reader.readLine();
        return lines;
    }

    // Opens the file with the reader; the warnings it wrote meanwhile.
    template <class Reader> static QStringList openWarnings(Reader& reader, const QString& path, bool* opened)
    {
        captured().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        *opened = reader.open(path);
        qInstallMessageHandler(previous);
        return captured();
    }

    // The file opens without a warning and gives the lines.
    template <class Reader> static void checkLines(const QString& path, const QStringList& lines)
    {
        Reader reader;
        QVERIFY(reader.atEnd());
        bool opened = false;
        const QStringList warnings = openWarnings(reader, path, &opened);
        QVERIFY(opened);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(readAll(reader), lines);
    }

    // The file is refused with one warning line naming the bound.
    template <class Reader> static void checkRefused(const QString& path, const QString& bound)
    {
        Reader reader;
        bool opened = true;
        const QStringList warnings = openWarnings(reader, path, &opened);
        QVERIFY(!opened);
        QVERIFY(reader.atEnd());
        QCOMPARE(reader.readLine(), QStringLiteral("no more lines in file"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(bound), qPrintable(warnings.first()));
        QVERIFY2(!warnings.first().contains(QLatin1String("SECRET")), qPrintable(warnings.first()));
    }

    // Past the last line of twoLines only the end text comes, and the
    // index stays; close drops the lines; opened on oneLine the reader
    // starts over.
    template <class Reader>
    static void checkEndAndClose(const QString& twoLines, const QStringList& lines, const QString& oneLine)
    {
        Reader reader;
        QVERIFY(reader.open(twoLines));
        QCOMPARE(reader.readLine(), lines.at(0));
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.readLine(), lines.at(1));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(reader.atEnd());
            QCOMPARE(reader.readLine(), QStringLiteral("no more lines in file"));
        }
        QVERIFY(reader.open(twoLines));
        QCOMPARE(reader.readLine(), lines.at(0));
        reader.close();
        QVERIFY(reader.atEnd());
        QCOMPARE(reader.readLine(), QStringLiteral("no more lines in file"));
        QVERIFY(reader.open(oneLine));
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.readLine(), lines.at(2));
        QVERIFY(reader.atEnd());
        bool opened = true;
        openWarnings(reader, oneLine + QStringLiteral(".absent"), &opened);
        QVERIFY(!opened);
        QVERIFY(reader.atEnd());
    }

    // A file of size bytes whose head holds a line: read whole when opened
    // is true, else refused for its size.
    template <class Reader>
    static void checkSizeBound(const QString& path, const QByteArray& head, const QByteArray& tail, qint64 size,
        bool opened, const QString& line)
    {
        QVERIFY(writePadded(path, head, tail, size));
        if (opened)
            checkLines<Reader>(path, QStringList(line));
        else
            checkRefused<Reader>(path, QStringLiteral("larger than 64 MiB"));
        QFile::remove(path);
    }

    // FileReader serves the file's lines through the reader of its kind.
    static void checkFileReader(const QString& path, int kind, const QStringList& lines)
    {
        FileReader reader(path);
        QCOMPARE(reader.getFileFormat(), kind);
        QVERIFY(reader.opened());
        QStringList read;
        while (!reader.atEnd())
            read << reader.readLine();
        QCOMPARE(read, lines);
        QCOMPARE(reader.readLine(), QStringLiteral("no more lines in file"));
        reader.close();
        QVERIFY(reader.atEnd());
    }

private:
    static QStringList& captured()
    {
        static QStringList lines;
        return lines;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            captured() << text;
    }
};

#endif // READERTESTING_H
