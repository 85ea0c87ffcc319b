#include "importcase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <cmath>

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 12);
}

QStringList readUtf8Lines(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QStringList();
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString ImportCase::dataRoot()
{
    return QStringLiteral(DRAVIK_TEST_DATA);
}

QStringList ImportCase::names()
{
    // Only folders that hold an import set-up; others keep other tests' data.
    QStringList names;
    const QDir root(dataRoot());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(root.filePath(name + QStringLiteral("/setup.txt"))))
            names << name;
    }
    return names;
}

ImportCase::ImportCase(const QString& name)
    : m_name(name)
{
}

bool ImportCase::load(QString* error)
{
    const QString folder = dataRoot() + QLatin1Char('/') + m_name;
    bool ok = false;
    const QStringList setup = readUtf8Lines(folder + QStringLiteral("/setup.txt"), &ok);
    if (!ok) {
        *error = QStringLiteral("no setup.txt in ") + folder;
        return false;
    }
    for (const QString& line : setup) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_setup.insert(line.left(eq), line.mid(eq + 1));
    }
    m_expected = readUtf8Lines(folder + QStringLiteral("/expected.txt"), &ok);
    if (!ok) {
        *error = QStringLiteral("no expected.txt in ") + folder;
        return false;
    }
    m_clock = QDateTime::fromString(value(QStringLiteral("clock")), Qt::ISODate);
    if (!QFileInfo::exists(reportPath())) {
        *error = QStringLiteral("no report ") + reportPath();
        return false;
    }
    return true;
}

QString ImportCase::reportPath() const
{
    return dataRoot() + QLatin1Char('/') + m_name + QLatin1Char('/') + value(QStringLiteral("report"));
}

quint64 ImportCase::linesInFile() const
{
    return value(QStringLiteral("linesInFile")).toULongLong();
}

int ImportCase::expectedNecessary() const
{
    return m_setup.contains(QStringLiteral("expectNecessary")) ? value(QStringLiteral("expectNecessary")).toInt() : -1;
}

int ImportCase::configure(Parser* parser) const
{
    // Template and role page.
    QMap<int, Parameters> roles;
    for (const QString& pair : value(QStringLiteral("roles")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        roles.insert(parts.at(0).toInt(), static_cast<Parameters>(parts.at(1).toInt()));
    }
    parser->setParamTypeAtIndex(roles);
    if (m_setup.contains(QStringLiteral("dateFormat")))
        parser->setUserFormat(DateFormat, QStringList(value(QStringLiteral("dateFormat"))));
    if (m_setup.contains(QStringLiteral("dateTimeFormat")))
        parser->setUserFormat(DateTimeFormat, QStringList(value(QStringLiteral("dateTimeFormat"))));
    if (m_setup.contains(QStringLiteral("timeFormat")))
        parser->setUserFormat(TimeFormat, QStringList(value(QStringLiteral("timeFormat"))));
    if (m_setup.contains(QStringLiteral("sideWords")))
        parser->setUserFormat(SideWords, value(QStringLiteral("sideWords")).split(QLatin1Char('|')));
    if (m_setup.contains(QStringLiteral("dealDelimiter")))
        parser->setDealDelimiterIndex(value(QStringLiteral("dealDelimiter")).toInt());
    if (m_setup.contains(QStringLiteral("fileNameDateFormat")))
        parser->setDateFromFilename(false, value(QStringLiteral("fileNameDateFormat")));
    if (m_setup.contains(QStringLiteral("dateFromFilename")))
        parser->setDateFromFilename(true, value(QStringLiteral("dateFromFilename")));

    // Values the user typed.
    for (auto it = m_setup.constBegin(); it != m_setup.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("user.")))
            parser->setUserArgs(static_cast<Parameters>(it.key().mid(5).toInt()), it.value());
    }
    const int necessary = parser->checkNecessaryParams();

    // Run page: what the report analysis settled.
    parser->setUserFormat(Delimiter, QRegExp(value(QStringLiteral("delimiter"))));
    parser->setLinesInFile(linesInFile());
    if (m_setup.contains(QStringLiteral("skip")))
        parser->setUserFormat(SkipLines, value(QStringLiteral("skip")).split(QLatin1Char('|')));
    parser->setFormat(static_cast<statementFormats>(value(QStringLiteral("kind")).toInt()));
    parser->setParamCount(roles.size());
    return necessary;
}

QString ImportCase::generatedKey(const Parser::Trade& trade, const QString& reportPath)
{
    const QFileInfo info(reportPath);
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    return trade.date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(';')
        + trade.time.toString(QStringLiteral("hhmmss")) + QLatin1Char(';') + trade.ticker + QLatin1Char(';')
        + info.absolutePath() + QLatin1Char(';') + info.lastModified().date().toString(QStringLiteral("yyyyMMdd"))
        + QLatin1Char(';') + created.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(';');
}

QString ImportCase::describe(const Parser::Trade& t)
{
    return QStringList { t.date.toString(QStringLiteral("yyyy-MM-dd")), t.time.toString(QStringLiteral("hh:mm:ss")),
        t.isSell ? QStringLiteral("sell") : QStringLiteral("buy"), number(t.price), number(t.volume), t.ticker,
        t.account, QString::number(t.orderNum), QString::number(t.tradeNum), number(t.pointValue) }
        .join(QLatin1Char('\t'));
}

QString ImportCase::compare(
    const Parser::Trade& trade, const QString& expectedLine, Parser* parser, const QString& reportPath)
{
    const QStringList want = expectedLine.split(QLatin1Char('\t'));
    const QStringList got = describe(trade).split(QLatin1Char('\t'));
    if (want.size() != got.size())
        return QStringLiteral("malformed expected line: ") + expectedLine;
    const quint64 base = parser->getHashForDealNum(generatedKey(trade, reportPath)) * 10000;
    QStringList differences;
    static const char* names[]
        = { "date", "time", "side", "price", "volume", "ticker", "account", "order", "trade", "point" };
    for (int i = 0; i < want.size(); ++i) {
        QString expected = want.at(i);
        if ((i == 7 || i == 8) && expected.startsWith(QLatin1String("g+")))
            expected = QString::number(base + expected.mid(2).toULongLong());
        if (expected != got.at(i))
            differences << QStringLiteral("%1: want %2, got %3")
                               .arg(QLatin1String(names[i]), expected.left(80), got.at(i).left(80));
    }
    return differences.join(QStringLiteral("; "));
}
