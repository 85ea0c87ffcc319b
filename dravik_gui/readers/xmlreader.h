#ifndef XMLREADER_H
#define XMLREADER_H

#include "dravik_global.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

// Reader of XML trade reports. This build cannot convert such files yet:
// open() fails, so callers treat the file as unreadable.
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
    QStringList m_lines;
    int m_index;
};

#endif // XMLREADER_H
