#include "programhome.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace ProgramHome {

QString dataFolder(const QString& home)
{
    return home + QStringLiteral("/config/Orvane/VelmoraTrade");
}

bool makeJournal(const QString& home, const QStringList& statements, QString* journal, QString* error)
{
    const QString data = dataFolder(home);
    *journal = data + QStringLiteral("/equity.fdb");
    if (!QDir().mkpath(data) || !QDir().mkpath(home + QStringLiteral("/work"))
        || !QFile::copy(QStringLiteral(EQUITY_CLEAN_BASE), *journal)
        || !QFile::setPermissions(*journal, QFile::ReadOwner | QFile::WriteOwner)) {
        *error = QStringLiteral("no journal in ") + data;
        return false;
    }
    QString script = QStringLiteral("connect '%1' user 'SYSDBA';\n").arg(*journal);
    for (const QString& statement : statements)
        script += statement + QStringLiteral(";\n");
    script += QStringLiteral("commit;\n");
    *error = runTool(QStringLiteral("isql-fb"), { QStringLiteral("-q"), QStringLiteral("-b") }, script.toUtf8());
    return !error->contains(QLatin1String("Statement failed"));
}

QString runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAll());
}

qint64 isqlNumber(const QString& path, const QString& select)
{
    const QString out = runTool(QStringLiteral("isql-fb"),
        { QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path },
        (select + QStringLiteral(";\n")).toUtf8());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("=+\\s+(-?\\d+)\\s*$")).match(out.trimmed());
    if (!m.hasMatch()) {
        qWarning().noquote() << "isql-fb said:" << out;
        return -1;
    }
    return m.captured(1).toLongLong();
}

QString styleSheet()
{
    QFile file(QStringLiteral(":/text/stylesheets.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace ProgramHome
