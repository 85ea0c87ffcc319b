#ifndef XLSREADER_H
#define XLSREADER_H

#include "dravik_global.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

// Reader of Excel workbooks. This build cannot convert such files yet:
// open() fails, so callers treat the file as unreadable.
class DRAVIK_EXPORT XlsReader : public QObject {
    Q_OBJECT
public:
    explicit XlsReader(QObject* parent = nullptr);
    ~XlsReader() override;

    bool open(QString path);
    QString readLine();
    bool atEnd();
    void close();

private:
    bool m_open;
};

#endif // XLSREADER_H
