#ifndef HTMLDOCUMENT_H
#define HTMLDOCUMENT_H

#include <QtCore/QStringList>
#include <QtCore/QVector>

// What the HTML reader needs of a page that was laid out: its title and
// text as shown, the hosts its links point at, and the cells of every table
// row in page order.
class HtmlDocument {
public:
    QString title;
    QString text;
    QStringList linkHosts;
    // Some element's class holds "breadcrumb".
    bool breadcrumb = false;
    int tables = 0;
    // The texts of the th and td cells of each tr, as shown.
    QVector<QStringList> rows;
};

#endif // HTMLDOCUMENT_H
