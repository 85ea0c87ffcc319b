#ifndef HTMLPARSER_H
#define HTMLPARSER_H

#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

class QFile;

// Reader of HTML broker statements. This build has no web-page engine
// behind it yet: it recognises nothing and yields no lines.
class DRAVIK_EXPORT HtmlParser : public QObject {
    Q_OBJECT
public:
    // The caller opens the file and keeps owning it.
    HtmlParser(QFile* file, QObject* parent);
    ~HtmlParser() override;

    // Whether this build can read HTML statements at all.
    static bool isAvailable();

    void getPlainLines(QStringList* lines, int limit);
    QString getAccountFound();

signals:
    void FoundFormat(statementFormats kind);

private:
    QFile* m_file;
    statementFormats m_kind;
    QString m_account;
};

#endif // HTMLPARSER_H
