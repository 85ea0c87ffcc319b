#ifndef FORMAT_H
#define FORMAT_H

#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QRegExp>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Analysis of one report file before its import: line count, report kind,
// sample lines of its trade table, column delimiter, proposed column roles
// and the formats of its dates and times.
class DRAVIK_EXPORT Format : public QObject {
    Q_OBJECT
public:
    explicit Format(QString path, QObject* parent = nullptr);
    ~Format() override;

    quint64 countCRC(QStringList lines);

    statementFormats getFormat();
    quint64 getLinesInFile();
    quint64 getCRC();
    QString getAccountFound();
    QRegExp getDelimiter();
    QString getDatetimeFormat(Parameters role);
    int getParamCount();
    QStringList getFileContent();
    QStringList getSkipLines();

    // Delimiters.
    QString getDelimiterForFormat(statementFormats kind);
    void userSetDelimiter(QString text);
    QString convertCharToSpecial(QString text);
    bool findDelimiter(QString line);
    bool findDelimiter();

    // Value recognisers.
    bool isTicker(QString value);
    bool isTime(QString value, QString hint);
    QString toTime(QString value, QString hint);
    bool isDate(QString value, QString hint);
    QString toDate(QString value, QString hint);
    bool isDateTime(QString value, QString hint);
    int isSide(QString value, QString buy, QString sell);

    // Column roles.
    Parameters findParamInArg(QString value, QMap<int, Parameters>& roles);
    QMap<int, Parameters> findParameters();
    void setParamTypeToText();
    QString getParamTextFromType(Parameters role);
    QStringList getParamTextNames();

    // Sample lines for the wizard.
    void getSampleLines(int n, QStringList* out);
    void getSampleLines(int n, QString* out);
    void getSampleLinesSplitted(int n, QList<QStringList>* out);

    // True when the last pass could not open the file.
    bool isUnreadable() const { return m_unreadable; }

    // Host name of the broker web site that marks a Zerich report: the
    // "ZerichHost" entry of the program's settings store, else zerich.com.
    // Each first reading of a file reads it once.
    static QString zerichHost();

signals:
    void formatInitialized();

public slots:
    void doConstructor();
    void doFirstReadingOfFile(int max_sample_lines);
    void doConstructAfterDeterminateFormat(statementFormats gettingFormat, int max_sample_lines);
    void setFoundFormat(statementFormats kind);

private:
    statementFormats detectKind(const QString& line, statementFormats current, int* section);

    bool m_unreadable;
    quint64 m_linesInFile;
    quint64 m_crc;
    QStringList m_sampleLines;
    QStringList m_columns;
    QStringList m_fileContent;
    QStringList m_skipLines;
    QString m_userDelimiter;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    QString m_path;
    QString m_account;
    QString m_zerichHost;
    QRegExp m_delimiter;
    QMap<Parameters, QString> m_roleTexts;
    statementFormats m_format;
};

#endif // FORMAT_H
