#ifndef PARSER_H
#define PARSER_H

#include "datetimetext.h"
#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QRegExp>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVarLengthArray>
#include <QtCore/QVariant>

// Converts the deal lines of one report into trade records.
class DRAVIK_EXPORT Parser : public QObject {
    Q_OBJECT
public:
    // One imported deal. The main program builds against this same
    // declaration, so the layout must not change on one side only.
    struct Trade {
        Trade() = default;
        Trade(const Trade& other) = default;
        Trade& operator=(const Trade& other) = default;
        ~Trade() = default;

        QTime time;
        QDate date = QDate(1317, 12, 31);
        bool isSell = true;
        double price = 0.0;
        double volume = 0.0;
        QString ticker = QString(QLatin1String(""));
        QString account = QString(QLatin1String(""));
        quint64 orderNum = 0;
        quint64 tradeNum = 0;
        double pointValue = -1.0;
    };

    explicit Parser(QString path, QObject* parent = nullptr);
    // Imports the report's bytes, read as the file at path would be; the
    // file itself is not opened. The path still names the report.
    Parser(QString path, QByteArray content, QObject* parent = nullptr);
    ~Parser() override;

    // Format settings.
    void setUserFormat(formatType type, QStringList values);
    void setUserFormat(formatType type, QRegExp delimiter);
    QVariant getUserFormat(formatType type);

    // Column roles.
    void setParamTypeAtIndex(QMap<int, Parameters> roles);
    void setParamTypeAtIndex(int column, int role);
    void getIndexToParam(QMap<int, Parameters>* out);

    // Values the user supplied for roles the report lacks.
    void setUserArgs(Parameters role, QString value);
    void setUserArgs(QString name, QString value);

    // Template switches.
    void setDontCheckErrors(bool on);
    void setDealDelimiterIndex(int index);
    void setDateFromFilename(bool on, QString format);

    // Values carried over from the report analysis.
    void setLinesInFile(quint64 lines);
    void setFormat(statementFormats kind);
    void setParamCount(int count);
    // Lines to import instead of the report's own; an empty list changes nothing.
    void setContent(QStringList lines);
    void setCRC(quint64 crc);
    quint64 getCRC();
    quint64 getTradesRead();

    // Checks; each gives the missing or doubled role, 0 when satisfied.
    int checkMandatoryParams();
    int checkNecessaryParams();
    int checkDuplicateParams();

    // Value conversion.
    void initTradeStructure(Parser::Trade* trade);
    bool parseArgs(QStringList fields, Parser::Trade* trade);
    bool parseArg(QString text, Parameters role, Parser::Trade* trade);
    bool convertTo(QString text, Parameters role, QVariant* value, Parser::Trade* trade);
    void appendUserArgs(Parser::Trade* trade);
    static void assignResultToTrade(Parameters role, QVariant value, Parser::Trade* trade);
    int isSide(QString text);
    QString swapSide(QString text);

    // The import run. One run per parser: a later call only repeats sgnlStop().
    void start();
    bool splitStringToDeals(QStringList fields, QList<QStringList>* deals, QList<QMap<int, Parameters>>* roles);
    quint64 generateDealNum(Parser::Trade* trade);
    quint64 getHashForDealNum(QString key);
    static void printDeal(QStringList fields, QMap<int, Parameters> roles);
    QStringList sortByIndexToParam(QStringList fields, QMap<int, Parameters> roles);

signals:
    void sgnlStart();
    void sgnlData(Parser::Trade trade);
    void sgnlProgress(int p);
    void sgnlStop();
    void sgnlError(parseErrors error, QString info);
    void readOneLine();

private:
    struct Run;
    struct Deal;
    using RoleList = QVarLengthArray<Parameters, 32>;

    bool convertField(const QString& text, Parameters role, QVariant* value, Parser::Trade* trade);
    // roles holds the role of every field.
    bool parseArgsWith(const QStringList& fields, const Parameters* roles, Parser::Trade* trade);
    RoleList rolesOf(int fieldCount) const;
    void splitDeals(const QStringList& fields, const Parameters* roles, Deal* deals);
    void syncReaders();
    void syncTimeReaders();
    void syncFileNameReaders();
    int recogniseSide(const QString& text) const;
    void handleLine(QString line, Run& run);
    void handleRow(const QString& row, Run& run);
    void convertDeal(const QStringList& fields, const Parameters* roles, int indexInRow,
        const QStringList& rowFields, Run& run);
    bool isEmittable(const Parser::Trade& trade) const;
    void assignPointValue(Parser::Trade* trade, int indexInRow, const QStringList& rowFields, Run& run);
    QStringList rewriteClosedPosition(const QString& line, Run& run) const;
    QStringList rewritePosition(const QString& line) const;
    QString rewriteTwelveHourRow(const QString& line, Run& run) const;
    void fixCusipFields(QStringList* fields) const;
    void cacheFileKey();

    QMap<int, Parameters> m_columnRoles;
    QMap<Parameters, QString> m_userValues;
    QString m_path;
    QString m_fileNameDateFormat;
    QString m_altTimeFormat;
    QString m_altDateTimeFormat;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    QString m_buyWord;
    QString m_sellWord;
    QStringList m_skipLines;
    QStringList m_content;
    QByteArray m_bytes;
    quint64 m_linesInFile;
    quint64 m_tradesRead;
    quint64 m_crc;
    bool m_contentSet;
    bool m_bytesSet;
    bool m_skipChecks;
    bool m_dateFromFileName;
    bool m_firstDealAnnounced;
    int m_dealDelimiterIndex;
    int m_paramCount;
    QRegExp m_delimiter;
    QDate m_noDate;
    statementFormats m_format;
    QHash<qint64, int> m_dealNumCounters;

    // Readers for the formats above, kept in step with them.
    DateTimeText m_dateReader;
    DateTimeText m_fileNameDateReader;
    DateTimeText m_timeReader;
    DateTimeText m_altTimeReader;
    DateTimeText m_timeSecondsReader;
    DateTimeText m_dateTimeReader;
    DateTimeText m_altDateTimeReader;
    DateTimeText m_userDateReader;

    // Side words already recognised; cleared when the words change.
    mutable QHash<QString, int> m_sideCache;

    // Run bookkeeping.
    bool m_running;
    bool m_runFinished;
    bool m_fileKeyCached;
    QString m_fileKeyTail;
    QHash<int, quint64> m_fileKeyHashes; // hash of the file's part by its starting place
};

Q_DECLARE_METATYPE(Parser::Trade)

#endif // PARSER_H
