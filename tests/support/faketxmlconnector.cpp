#include "faketxmlconnector.h"

#include <QFileInfo>

FakeTxmlConnector& FakeTxmlConnector::whole()
{
    static FakeTxmlConnector fake(QStringLiteral(EQUITY_FAKE_TXMLCONNECTOR));
    return fake;
}

FakeTxmlConnector& FakeTxmlConnector::withoutCallback()
{
    static FakeTxmlConnector fake(QStringLiteral(EQUITY_FAKE_TXMLCONNECTOR_NOCALLBACK));
    return fake;
}

FakeTxmlConnector::FakeTxmlConnector(const QString& file)
    : m_file(file)
    , m_folder(QFileInfo(file).absolutePath())
{
    if (!m_library.load(file)) {
        m_error = m_library.errorString();
        return;
    }
    m_library.keep();
    m_valid = m_library.resolve("fake_txml_reset", m_reset) && m_library.resolve("fake_txml_set_reply", m_setReply)
        && m_library.resolve("fake_txml_add_push", m_addPush)
        && m_library.resolve("fake_txml_set_push_delay", m_setPushDelay)
        && m_library.resolve("fake_txml_fail", m_fail) && m_library.resolve("fake_txml_send", m_send)
        && m_library.resolve("fake_txml_wait_idle", m_waitIdle) && m_library.resolve("fake_txml_calls", m_calls)
        && m_library.resolve("fake_txml_counts", m_counts) && m_library.resolve("fake_txml_delivered", m_delivered);
    if (!m_valid)
        m_error = m_library.errorString();
}

void FakeTxmlConnector::reset()
{
    if (m_valid)
        m_reset();
}

void FakeTxmlConnector::setReply(const char* id, const char* reply)
{
    if (m_valid)
        m_setReply(id, reply);
}

void FakeTxmlConnector::addPush(const QByteArray& text)
{
    if (m_valid)
        m_addPush(text.constData());
}

void FakeTxmlConnector::setPushDelay(int microseconds)
{
    if (m_valid)
        m_setPushDelay(microseconds);
}

void FakeTxmlConnector::fail(const char* function, const char* error)
{
    if (m_valid)
        m_fail(function, error);
}

void FakeTxmlConnector::send(const QByteArray& text)
{
    if (m_valid)
        m_send(text.constData());
}

void FakeTxmlConnector::waitIdle()
{
    if (m_valid)
        m_waitIdle();
}

QList<QByteArray> FakeTxmlConnector::calls() const
{
    if (!m_valid)
        return {};
    QByteArray all(m_calls(nullptr, 0), '\0');
    m_calls(all.data(), all.size());
    QList<QByteArray> entries = all.split('\0');
    entries.removeLast();
    return entries;
}

QList<QByteArray> FakeTxmlConnector::commands() const
{
    QList<QByteArray> entries;
    for (const QByteArray& call : calls()) {
        if (!call.startsWith("FreeMemory"))
            entries << call;
    }
    return entries;
}

void FakeTxmlConnector::counts(int* handed, int* freed, int* strays) const
{
    int32_t h = 0;
    int32_t f = 0;
    int32_t s = 0;
    if (m_valid)
        m_counts(&h, &f, &s);
    *handed = h;
    *freed = f;
    *strays = s;
}

int FakeTxmlConnector::handedOut() const
{
    int h, f, s;
    counts(&h, &f, &s);
    return h;
}

int FakeTxmlConnector::freed() const
{
    int h, f, s;
    counts(&h, &f, &s);
    return f;
}

int FakeTxmlConnector::strays() const
{
    int h, f, s;
    counts(&h, &f, &s);
    return s;
}

int FakeTxmlConnector::delivered() const
{
    return m_valid ? m_delivered() : 0;
}
