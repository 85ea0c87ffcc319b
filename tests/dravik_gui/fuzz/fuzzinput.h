#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QtCore/QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

// What the readers' fuzz targets share: the input written to a file in
// memory that a reader opens by its path (a file on disk would cost more
// than the readers), and the warning lines written meanwhile, counted.
class FuzzInput {
public:
    static void install(const char* name)
    {
        qInstallMessageHandler(countMessage);
        file() = memfd_create(name, 0);
        if (file() < 0) {
            perror("memfd_create");
            abort();
        }
        path() = QStringLiteral("/proc/self/fd/%1").arg(file());
    }

    static void write(const uint8_t* data, size_t size)
    {
        if (ftruncate(file(), 0) != 0 || pwrite(file(), data, size, 0) != ssize_t(size))
            abort();
    }

    static QString& path()
    {
        static QString p;
        return p;
    }

    static int& warnings()
    {
        static int count = 0;
        return count;
    }

private:
    static int& file()
    {
        static int fd = -1;
        return fd;
    }

    static void countMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            ++warnings();
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            abort();
        }
    }
};

#endif // FUZZINPUT_H
