#ifndef RTFREADER_H
#define RTFREADER_H

#include "dravik_global.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

// Reader of RTF broker reports. This build cannot convert such files yet:
// open() fails, so callers treat the file as unreadable.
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
    QStringList m_lines;
    int m_index;
};

#endif // RTFREADER_H
