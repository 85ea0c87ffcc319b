#ifndef XLSREADER_H
#define XLSREADER_H

#include "dravik_global.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVector>

// Reader of Excel workbooks, .xls and .xlsx alike: the deal rows of every
// worksheet in turn as ";" lines. The back end is chosen by the file's
// signature; without one (the parsing engine on its own) nothing opens.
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
    struct SheetRow {
        int row;
        int filled;
        QString line;
    };
    using Sheet = QVector<SheetRow>;

    const SheetRow* rowAt(int row) const;
    bool sheetEnded() const;

    QVector<Sheet> m_sheets;
    int m_sheet;
    // The next row to look at on the current sheet, and the index of the
    // first stored row at or after it.
    int m_row;
    int m_next;
    bool m_open;
};

#endif // XLSREADER_H
