#ifndef XMLREADER_H
#define XMLREADER_H

#include "dravik_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>

// Reader of XML trade reports: open() turns the deal rows into ";" lines at
// once. A row is an element with attributes and no child elements (its
// attribute values), an element whose children hold text only (their
// texts), or an Excel 2003 XML Row (the texts of its cells). No external
// entity is ever loaded.
class DRAVIK_EXPORT XmlReader : public QObject {
    Q_OBJECT
public:
    explicit XmlReader(QObject* parent = nullptr);
    ~XmlReader() override;

    bool open(QString path);
    QString readLine();
    bool atEnd();
    void close();

private:
    bool convert(const QByteArray& bytes);

    QStringList m_lines;
    int m_index;
};

#endif // XMLREADER_H
