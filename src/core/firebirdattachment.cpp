#include "firebirdattachment.h"

#include <QByteArray>

namespace {

// One parameter block item with a counted value; false when it is too long.
bool addItem(QByteArray* block, char item, const QByteArray& value)
{
    if (value.size() > 255)
        return false;
    block->append(item);
    block->append(char(value.size()));
    block->append(value);
    return true;
}

} // namespace

FirebirdAttachment::~FirebirdAttachment()
{
    detach();
}

QString FirebirdAttachment::errorText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!text.isEmpty())
            text += QLatin1String(" - ");
        text += QString::fromUtf8(buffer);
    }
    return text;
}

bool FirebirdAttachment::fail(const QString& context, const ISC_STATUS* status)
{
    m_sqlCode = int(isc_sqlcode(status));
    m_error = context + QLatin1String(": ") + errorText(status);
    return false;
}

bool FirebirdAttachment::attach(const QString& path, const QString& host, const QString& password)
{
    detach();
    QByteArray dpb(1, char(isc_dpb_version1));
    bool fits = addItem(&dpb, isc_dpb_user_name, QByteArrayLiteral("SYSDBA"))
        && addItem(&dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    if (!password.isEmpty())
        fits = fits && addItem(&dpb, isc_dpb_password, password.toUtf8());
    if (host.isEmpty())
        fits = fits && addItem(&dpb, isc_dpb_config, QByteArrayLiteral("Providers=Engine12"));
    fits = fits && addItem(&dpb, isc_dpb_no_db_triggers, QByteArray(1, char(1)));
    if (!fits) {
        m_error = QStringLiteral("Unable to attach: a parameter is too long");
        m_sqlCode = 0;
        return false;
    }
    const QByteArray name = (host.isEmpty() ? path : host + QLatin1Char(':') + path).toLocal8Bit();
    ISC_STATUS_ARRAY status;
    if (isc_attach_database(status, 0, name.constData(), &m_db, short(dpb.size()), dpb.constData())) {
        m_db = 0;
        return fail(QStringLiteral("Unable to attach"), status);
    }
    return true;
}

void FirebirdAttachment::detach()
{
    ISC_STATUS_ARRAY status;
    rollback();
    if (m_read)
        isc_rollback_transaction(status, &m_read);
    m_read = 0;
    if (m_db)
        isc_detach_database(status, &m_db);
    m_db = 0;
}

bool FirebirdAttachment::beginWrite()
{
    if (!m_db || m_write)
        return false;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &m_write, 1, &m_db, short(sizeof tpb), tpb)) {
        m_write = 0;
        return fail(QStringLiteral("Unable to start a transaction"), status);
    }
    return true;
}

bool FirebirdAttachment::commit()
{
    if (!m_write)
        return false;
    ISC_STATUS_ARRAY status;
    if (isc_commit_transaction(status, &m_write)) {
        fail(QStringLiteral("Unable to commit"), status);
        rollback();
        return false;
    }
    m_write = 0;
    return true;
}

void FirebirdAttachment::rollback()
{
    if (!m_write)
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_write);
    m_write = 0;
}

isc_tr_handle* FirebirdAttachment::transaction()
{
    if (m_write)
        return &m_write;
    if (!m_read && m_db) {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
        ISC_STATUS_ARRAY status;
        if (isc_start_transaction(status, &m_read, 1, &m_db, short(sizeof tpb), tpb)) {
            m_read = 0;
            fail(QStringLiteral("Unable to start a transaction"), status);
        }
    }
    return m_read ? &m_read : nullptr;
}
