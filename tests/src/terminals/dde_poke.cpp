// dde_poke SERVICE TOPIC FILE...
// Talks to a DDE service as a terminal's table export does: opens one
// conversation on TOPIC, pokes every FILE as one XlTable block and ends the
// conversation, printing the service's answer to each frame in hex. A FILE
// holds UTF-8 rows of tab-separated cells: numbers become floats, empty
// cells skips, anything else strings. Exit code 0 when every frame was
// acknowledged, 1 when one was not, 2 when the service cannot be reached.
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QLocalSocket>
#include <QtEndian>

#include <cstdio>

#include "ddesockettransport.h"
#include "xltableblock.h"

using Velmora::DdeSocketTransport;

namespace {

QList<QVariantList> readRows(const QByteArray& bytes)
{
    QList<QVariantList> rows;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QVariantList row;
        for (const QByteArray& cell : line.split('\t')) {
            bool number = false;
            const double value = QLocale::c().toDouble(QString::fromLatin1(cell), &number);
            if (cell.isEmpty())
                row << QVariant();
            else if (number)
                row << value;
            else
                row << QString::fromUtf8(cell);
        }
        rows << row;
    }
    return rows;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "dde_poke: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return fail(QStringLiteral("usage: dde_poke SERVICE TOPIC FILE..."));

    QList<QByteArray> frames { DdeSocketTransport::frame(DdeSocketTransport::ConnectFrame, argv[2]) };
    for (int i = 3; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        const QByteArray block = XlTableBlock::table(readRows(file.readAll()));
        frames << DdeSocketTransport::frame(DdeSocketTransport::PokeFrame, DdeSocketTransport::pokeBody(block));
    }
    frames << DdeSocketTransport::frame(DdeSocketTransport::DisconnectFrame);

    QString error;
    const QString path = DdeSocketTransport::socketPath(argv[1], &error);
    if (path.isEmpty())
        return fail(error);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return fail(QStringLiteral("no service at %1: %2").arg(path, socket.errorString()));

    int result = 0;
    for (const QByteArray& frame : frames) {
        socket.write(frame);
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
        }
        while (socket.bytesAvailable() < 2 && socket.waitForReadyRead(5000)) {
        }
        if (socket.bytesAvailable() < 2)
            return fail(QStringLiteral("the service at %1 did not answer").arg(path));
        const quint16 answer = qFromLittleEndian<quint16>(socket.read(2).constData());
        std::printf("%x\n", unsigned(answer));
        std::fflush(stdout);
        if (answer != 0x8000)
            result = 1;
    }
    return result;
}
