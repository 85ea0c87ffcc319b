#ifndef IMPORTCASE_H
#define IMPORTCASE_H

#include "parser.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QStringList>

// One import case of the test data: a report file, the parser set-up that
// the wizard would make for it, and the trades the run must emit.
//
// setup.txt holds key=value lines: report, clock (ISO date-time), kind,
// delimiter (regular expression), roles ("column:role ..."), dateFormat,
// timeFormat, dateTimeFormat, sideWords ("buy|sell"), skip ("a|b"),
// dealDelimiter, fileNameDateFormat, dateFromFilename (its format),
// user.<role>, expectNecessary, linesInFile.
//
// expected.txt holds one trade per line, tab-separated: date, time, buy or
// sell, price, volume, ticker, account, order number, trade number, point
// value. A number written "g+N" is the generated number base + N of that
// deal.
class ImportCase {
public:
    static QString dataRoot();
    static QStringList names();

    explicit ImportCase(const QString& name);

    bool load(QString* error);
    QString name() const { return m_name; }
    QString reportPath() const;
    QDateTime clock() const { return m_clock; }
    quint64 linesInFile() const;
    int expectedNecessary() const;
    QStringList expected() const { return m_expected; }

    // Makes the parser's set-up in the order the wizard makes it; returns
    // what checkNecessaryParams answered before the run.
    int configure(Parser* parser) const;

    // Empty when the trade matches the expected line, else what differs.
    static QString compare(
        const Parser::Trade& trade, const QString& expectedLine, Parser* parser, const QString& reportPath);
    static QString describe(const Parser::Trade& trade);
    static QString generatedKey(const Parser::Trade& trade, const QString& reportPath);

private:
    QString value(const QString& key) const { return m_setup.value(key); }

    QString m_name;
    QMap<QString, QString> m_setup;
    QStringList m_expected;
    QDateTime m_clock;
};

#endif // IMPORTCASE_H
