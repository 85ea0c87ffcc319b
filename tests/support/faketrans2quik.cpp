#include "faketrans2quik.h"

#include <QByteArray>
#include <QFile>

#include "trans2quik.h"

FakeTrans2Quik& FakeTrans2Quik::instance()
{
    // The folder goes at exit; the library stays mapped.
    static FakeTrans2Quik fake;
    return fake;
}

QString FakeTrans2Quik::builtLibrary()
{
    return QStringLiteral(EQUITY_FAKE_TRANS2QUIK);
}

bool FakeTrans2Quik::copyInto(const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + Trans2Quik::libraryFileName();
    QFile::remove(target);
    return QFile::copy(builtLibrary(), target);
}

FakeTrans2Quik::FakeTrans2Quik()
{
    if (!m_dir.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    if (!copyInto(m_dir.path())) {
        fail(QStringLiteral("cannot copy ") + builtLibrary());
        return;
    }
    if (!m_library.load(m_dir.path() + QLatin1Char('/') + Trans2Quik::libraryFileName())) {
        fail(m_library.errorString());
        return;
    }
    m_library.keep();
    const bool all = m_library.resolve("fake_trans2quik_reset", m_reset)
        && m_library.resolve("fake_trans2quik_force", m_force)
        && m_library.resolve("fake_trans2quik_set_online", m_setOnline)
        && m_library.resolve("fake_trans2quik_calls", m_calls)
        && m_library.resolve("fake_trans2quik_send_trade", m_sendTrade)
        && m_library.resolve("fake_trans2quik_send_order", m_sendOrder)
        && m_library.resolve("fake_trans2quik_send_status", m_sendStatus)
        && m_library.resolve("fake_trans2quik_wait_idle", m_waitIdle)
        && m_library.resolve("fake_trans2quik_delivered", m_delivered);
    if (!all) {
        fail(m_library.errorString());
        return;
    }
    m_valid = true;
}

bool FakeTrans2Quik::fail(const QString& why)
{
    m_error = why;
    m_valid = false;
    return false;
}

void FakeTrans2Quik::reset()
{
    if (!m_valid)
        return;
    m_reset();
    QFile::remove(m_dir.filePath(QStringLiteral("trades.tsv")));
}

void FakeTrans2Quik::force(const char* function, int result)
{
    if (m_valid)
        m_force(function, result);
}

void FakeTrans2Quik::setOnline(bool online)
{
    if (m_valid)
        m_setOnline(online ? 1 : 0);
}

QList<QByteArray> FakeTrans2Quik::calls() const
{
    if (!m_valid)
        return QList<QByteArray>();
    QByteArray text(m_calls(nullptr, 0) + 1, '\0');
    m_calls(text.data(), text.size());
    text.chop(1);
    QList<QByteArray> lines = text.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

void FakeTrans2Quik::sendTrade(const FakeTrans2QuikTrade& trade)
{
    if (m_valid)
        m_sendTrade(&trade);
}

void FakeTrans2Quik::sendOrder(const FakeTrans2QuikOrder& order)
{
    if (m_valid)
        m_sendOrder(&order);
}

void FakeTrans2Quik::sendStatus(int event)
{
    if (m_valid)
        m_sendStatus(event);
}

bool FakeTrans2Quik::waitIdle(int timeoutMs)
{
    return m_valid && m_waitIdle(timeoutMs) == 1;
}

int FakeTrans2Quik::delivered() const
{
    return m_valid ? m_delivered() : 0;
}

bool FakeTrans2Quik::writeTrades(const QStringList& lines)
{
    QFile file(m_dir.filePath(QStringLiteral("trades.tsv")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    return true;
}

FakeTrans2QuikTrade FakeTrans2Quik::sampleTrade()
{
    FakeTrans2QuikTrade t{};
    t.classCode = "SPBFUT";
    t.secCode = "RIM3";
    t.number = 123456789012.0;
    t.orderNumber = 987654.0;
    t.price = 146250.0;
    t.qty = 2;
    t.isSell = 1;
    t.date = 20130523;
    t.time = 100501;
    t.brokerRef = "ABC/xyz";
    t.account = "SPBFUT00123";
    return t;
}
