#include "probeinput.h"

#include <cerrno>

#include <unistd.h>

ProbeInput::ProbeInput(QObject* parent)
    : QObject(parent)
    , notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    QObject::connect(&notifier, &QSocketNotifier::activated, this, &ProbeInput::readSome);
}

void ProbeInput::readSome()
{
    char chunk[4096];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        end();
        return;
    }
    pending.append(chunk, int(got));
    int newline;
    while ((newline = pending.indexOf('\n')) >= 0) {
        QByteArray text = pending.left(newline);
        pending.remove(0, newline + 1);
        if (text.endsWith('\r'))
            text.chop(1);
        emit line(QString::fromUtf8(text));
    }
}

void ProbeInput::end()
{
    notifier.setEnabled(false);
    if (!pending.isEmpty()) {
        const QByteArray last = pending;
        pending.clear();
        emit line(QString::fromUtf8(last));
    }
    emit finished();
}
