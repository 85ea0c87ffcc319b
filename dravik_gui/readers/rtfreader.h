#ifndef RTFREADER_H
#define RTFREADER_H

#include "dravik_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>

// Reader of RTF broker reports: open() turns the document into lines at
// once, one for each non-empty paragraph and one for each table row (its
// cells joined by ";"). Font, colour and style tables, pictures, objects
// and the other destinations are skipped.
class DRAVIK_EXPORT RtfReader : public QObject {
    Q_OBJECT
public:
    explicit RtfReader(QObject* parent = nullptr);
    ~RtfReader() override;

    bool open(QString path);
    QString readLine();
    bool atEnd();
    void close();

private:
    bool convert(const QByteArray& bytes);

    QStringList m_lines;
    int m_index;
};

#endif // RTFREADER_H
