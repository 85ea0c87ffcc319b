#ifndef HTMLPARSER_H
#define HTMLPARSER_H

#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

class QFile;
class HtmlDocument;

// Reader of HTML broker statements: the page is laid out off screen with
// nothing fetched, its report kind and account recognised, and its deal rows
// become lines of tab-separated cells. Without a page engine (the parsing
// engine on its own) it recognises nothing and yields no lines.
class DRAVIK_EXPORT HtmlParser : public QObject {
    Q_OBJECT
public:
    // The caller opens the file and keeps owning it.
    HtmlParser(QFile* file, QObject* parent);
    ~HtmlParser() override;

    void getPlainLines(QStringList* lines, int limit);
    QString getAccountFound();

signals:
    void FoundFormat(statementFormats kind);

private:
    void analyse(const HtmlDocument& page);

    QFile* m_file;
    statementFormats m_kind;
    QString m_account;
    QStringList m_lines;
};

#endif // HTMLPARSER_H
