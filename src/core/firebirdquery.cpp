#include "firebirdquery.h"

#include "firebirdattachment.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned short kDialect = SQL_DIALECT_V6;
const short kUtf8 = 4;

XSQLDA* newArea(int columns)
{
    const int n = qMax(columns, 1);
    auto* area = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (area) {
        area->version = SQLDA_VERSION1;
        area->sqln = short(n);
    }
    return area;
}

template <typename T>
T read(const char* data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

QVariant scaled(qint64 v, int scale, QVariant::Type unscaled)
{
    if (scale >= 0)
        return unscaled == QVariant::LongLong ? QVariant(qlonglong(v)) : QVariant(int(v));
    return QVariant(double(v) * std::pow(10.0, scale));
}

const QDate kBaseDate(1858, 11, 17);

QDate toDate(ISC_DATE d)
{
    return kBaseDate.addDays(d);
}

QTime toTime(ISC_TIME t)
{
    return QTime(0, 0).addMSecs(int(t / 10));
}

} // namespace

void FirebirdQuery::XsqldaFree::operator()(XSQLDA* p) const
{
    std::free(p);
}

FirebirdQuery::FirebirdQuery(FirebirdAttachment& attachment)
    : m_attachment(attachment)
{
}

FirebirdQuery::~FirebirdQuery()
{
    release();
}

bool FirebirdQuery::fail(const QString& context, const ISC_STATUS* status)
{
    m_sqlCode = int(isc_sqlcode(status));
    m_error = context + QLatin1String(": ") + FirebirdAttachment::errorText(status);
    return false;
}

void FirebirdQuery::closeCursor()
{
    if (!m_cursor)
        return;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &m_stmt, DSQL_close);
    m_cursor = false;
}

void FirebirdQuery::release()
{
    closeCursor();
    if (m_stmt) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_stmt, DSQL_drop);
    }
    m_stmt = 0;
    m_type = 0;
    m_pendingRow = false;
    m_in.reset();
    m_out.reset();
    m_columns.clear();
    m_params.clear();
    m_paramNull.clear();
    m_row.clear();
}

// Fills `area` with the statement's columns (or parameters), growing it as needed.
bool FirebirdQuery::describe(Descriptor* area, bool input)
{
    ISC_STATUS_ARRAY status;
    for (int size = 20;;) {
        area->reset(newArea(size));
        if (!*area) {
            m_error = QStringLiteral("Out of memory");
            return false;
        }
        const ISC_STATUS failed = input ? isc_dsql_describe_bind(status, &m_stmt, kDialect, area->get())
                                        : isc_dsql_describe(status, &m_stmt, kDialect, area->get());
        if (failed)
            return fail(QStringLiteral("Unable to describe the statement"), status);
        if ((*area)->sqld <= (*area)->sqln)
            return true;
        size = (*area)->sqld;
    }
}

bool FirebirdQuery::prepare(const QString& sql)
{
    release();
    m_error.clear();
    m_sqlCode = 0;
    isc_tr_handle* tr = m_attachment.transaction();
    if (!tr) {
        m_error = m_attachment.lastError();
        return false;
    }
    ISC_STATUS_ARRAY status;
    if (isc_dsql_allocate_statement(status, m_attachment.handle(), &m_stmt)) {
        m_stmt = 0;
        return fail(QStringLiteral("Unable to allocate a statement"), status);
    }
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(status, tr, &m_stmt, 0, text.constData(), kDialect, nullptr)) {
        fail(QStringLiteral("Unable to prepare the statement"), status);
        release();
        return false;
    }
    static const char item[] = {isc_info_sql_stmt_type};
    char info[16];
    if (isc_dsql_sql_info(status, &m_stmt, sizeof item, item, sizeof info, info) || info[0] != isc_info_sql_stmt_type) {
        fail(QStringLiteral("Unable to read the statement type"), status);
        release();
        return false;
    }
    const short length = short(isc_vax_integer(info + 1, 2));
    m_type = int(isc_vax_integer(info + 3, length));
    if (m_type == isc_info_sql_stmt_exec_procedure) {
        m_error = QStringLiteral("Procedures are not run through this attachment");
        release();
        return false;
    }
    if (!describe(&m_out, false) || !describe(&m_in, true)) {
        const QString error = m_error;
        release();
        m_error = error;
        return false;
    }
    m_columns.resize(size_t(m_out->sqld));
    for (int i = 0; i < m_out->sqld; ++i) {
        XSQLVAR& var = m_out->sqlvar[i];
        Column& column = m_columns[size_t(i)];
        column.name = QString::fromUtf8(var.aliasname, var.aliasname_length);
        const int type = var.sqltype & ~1;
        const size_t size = size_t(var.sqllen) + (type == SQL_VARYING ? sizeof(short) : 0);
        column.data.assign(qMax<size_t>(size, 1), 0);
        var.sqldata = column.data.data();
        var.sqlind = &column.null;
    }
    return true;
}

void FirebirdQuery::addBindValue(const QString& value)
{
    m_params << value.toUtf8();
    m_paramNull << short(value.isNull() ? -1 : 0);
}

bool FirebirdQuery::exec()
{
    if (!m_stmt) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("No prepared statement");
        return false;
    }
    closeCursor();
    m_pendingRow = false;
    m_row.clear();
    const int count = m_params.size();
    auto refuse = [this](const QString& text) {
        m_error = text;
        m_params.clear();
        m_paramNull.clear();
        return false;
    };
    if (count != m_in->sqld)
        return refuse(QStringLiteral("The statement takes %1 parameters, %2 were bound").arg(m_in->sqld).arg(count));
    for (int i = 0; i < count; ++i) {
        QByteArray& bytes = m_params[i];
        if (bytes.size() > 32767)
            return refuse(QStringLiteral("Parameter %1 is too long").arg(i + 1));
        XSQLVAR& var = m_in->sqlvar[i];
        var.sqltype = SQL_TEXT | 1;
        var.sqlsubtype = kUtf8;
        var.sqlscale = 0;
        var.sqllen = short(bytes.size());
        var.sqldata = bytes.data();
        var.sqlind = &m_paramNull[i];
    }
    isc_tr_handle* tr = m_attachment.transaction();
    if (!tr)
        return refuse(m_attachment.lastError());
    XSQLDA* in = count > 0 ? m_in.get() : nullptr;
    ISC_STATUS_ARRAY status;
    bool ok = false;
    if (m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd) {
        ok = !isc_dsql_execute(status, tr, &m_stmt, kDialect, in);
        m_cursor = ok;
    } else {
        XSQLDA* out = m_out->sqld > 0 ? m_out.get() : nullptr;
        ok = !isc_dsql_execute2(status, tr, &m_stmt, kDialect, in, out);
        m_pendingRow = ok && out && convertRow();
    }
    m_params.clear();
    m_paramNull.clear();
    if (!ok)
        return fail(QStringLiteral("Unable to execute the statement"), status);
    return true;
}

bool FirebirdQuery::next()
{
    if (m_pendingRow) {
        m_pendingRow = false;
        return true;
    }
    m_row.clear();
    if (!m_cursor)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS result = isc_dsql_fetch(status, &m_stmt, kDialect, m_out.get());
    if (result == 100) {
        closeCursor();
        return false;
    }
    if (result != 0) {
        fail(QStringLiteral("Unable to fetch a row"), status);
        closeCursor();
        return false;
    }
    if (!convertRow()) {
        closeCursor();
        return false;
    }
    return true;
}

int FirebirdQuery::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant FirebirdQuery::value(int column) const
{
    return column >= 0 && column < m_row.size() ? m_row.at(column) : QVariant();
}

bool FirebirdQuery::readBlob(const ISC_QUAD& id, QByteArray* bytes)
{
    isc_tr_handle* tr = m_attachment.transaction();
    if (!tr) {
        m_error = m_attachment.lastError();
        return false;
    }
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD blobId = id;
    if (isc_open_blob2(status, m_attachment.handle(), tr, &blob, &blobId, 0, nullptr))
        return fail(QStringLiteral("Unable to open a blob"), status);
    char buffer[8192];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = isc_get_segment(status, &blob, &length, sizeof buffer, buffer);
        if (result != 0 && result != isc_segment) {
            if (result == isc_segstr_eof)
                break;
            fail(QStringLiteral("Unable to read a blob"), status);
            ISC_STATUS_ARRAY ignored;
            isc_close_blob(ignored, &blob);
            return false;
        }
        bytes->append(buffer, length);
    }
    if (isc_close_blob(status, &blob))
        return fail(QStringLiteral("Unable to close a blob"), status);
    return true;
}

bool FirebirdQuery::convertRow()
{
    m_row.clear();
    m_row.reserve(int(m_columns.size()));
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const XSQLVAR& var = m_out->sqlvar[i];
        const Column& column = m_columns[size_t(i)];
        if ((var.sqltype & 1) && column.null < 0) {
            m_row << QVariant();
            continue;
        }
        const char* data = column.data.data();
        switch (var.sqltype & ~1) {
        case SQL_VARYING:
            m_row << QString::fromUtf8(data + sizeof(short), read<short>(data));
            break;
        case SQL_TEXT: {
            // CHAR(n) comes padded to 4n bytes; the value is its n characters.
            const QString value = QString::fromUtf8(data, var.sqllen);
            m_row << ((var.sqlsubtype & 0xff) == kUtf8 ? value.left(var.sqllen / 4) : value);
            break;
        }
        case SQL_SHORT:
            m_row << scaled(read<short>(data), var.sqlscale, QVariant::Int);
            break;
        case SQL_LONG:
            m_row << scaled(read<ISC_LONG>(data), var.sqlscale, QVariant::Int);
            break;
        case SQL_INT64:
            m_row << scaled(read<ISC_INT64>(data), var.sqlscale, QVariant::LongLong);
            break;
        case SQL_FLOAT:
            m_row << QVariant(double(read<float>(data)));
            break;
        case SQL_DOUBLE:
            m_row << QVariant(read<double>(data));
            break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = read<ISC_TIMESTAMP>(data);
            m_row << QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
            break;
        }
        case SQL_TYPE_DATE:
            m_row << toDate(read<ISC_DATE>(data));
            break;
        case SQL_TYPE_TIME:
            m_row << toTime(read<ISC_TIME>(data));
            break;
        case SQL_BOOLEAN:
            m_row << QVariant(read<FB_BOOLEAN>(data) != 0);
            break;
        case SQL_BLOB: {
            QByteArray bytes;
            if (!readBlob(read<ISC_QUAD>(data), &bytes))
                return false;
            m_row << (var.sqlsubtype == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes));
            break;
        }
        default:
            m_row << QVariant();
            break;
        }
    }
    return true;
}
