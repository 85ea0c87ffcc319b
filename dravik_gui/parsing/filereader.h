#ifndef FILEREADER_H
#define FILEREADER_H

#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>

class QFile;
class QTextCodec;
class HtmlParser;
class XlsReader;
class RtfReader;
class XmlReader;

// One pass over one report file as a sequence of text lines. The back end
// is chosen by the file name's suffix. A text report may also be read from
// its bytes in memory, with the same lines as from the file.
class DRAVIK_EXPORT FileReader : public QObject {
    Q_OBJECT
public:
    enum FileKind { NoFile = 0, TextFile = 1, HtmlFile = 3, XlsFile = 4, RtfFile = 5, XmlFile = 16 };

    // Longest text line handed out, in bytes; the rest of a longer line is
    // skipped up to its line feed.
    static constexpr int MaxLineBytes = 1 << 20;

    explicit FileReader(QString path, QObject* parent = nullptr);
    // Reads the bytes as the text file at path would be read; path is not
    // opened, its suffix only picks the back end (other kinds do not open).
    FileReader(QString path, const QByteArray& content, QObject* parent = nullptr);
    ~FileReader() override;

    bool opened();
    bool atEnd();
    QString readLine();
    void close();

    int getFileFormat();
    HtmlParser* getHtmlParser();
    int findFormat(QString suffix);
    bool open(QString path);

    // True when the text file is decoded as UTF-8 (else Windows-1251).
    bool isUtf8() const { return m_utf8; }

    void debug(QString text);

signals:
    void FormatFound(statementFormats kind);

public slots:
    void sayFormatFound(statementFormats kind);

private:
    QString readTxtLine();
    QString readHtmlLine();
    QString readXlsLine();
    QString readRtfLine();
    QString readXmlLine();
    bool atTxtEnd();
    bool atHtmlEnd();
    bool atXlsEnd();
    bool atRtfEnd();
    bool atXmlEnd();
    void closeTxt();
    void closeHtml();
    void closeXls();
    void closeRtf();
    void closeXml();
    void detectEncoding();
    void useEncoding(bool bom, bool utf8);
    QString decodeTxtLine(const char* data, int length);
    QString readMemoryLine();

    int m_fileKind;
    statementFormats m_foundFormat;
    QFile* m_file;
    HtmlParser* m_html;
    XlsReader* m_xls;
    RtfReader* m_rtf;
    XmlReader* m_xml;
    QStringList m_htmlLines;
    quint64 m_htmlPos;
    bool m_opened;

    bool m_utf8;
    bool m_firstLine;
    QByteArray m_lineBuffer;
    QTextCodec* m_codec;

    // The text read from memory instead of m_file.
    bool m_inMemory;
    bool m_memoryOpen;
    QByteArray m_content;
    int m_contentPos;
};

#endif // FILEREADER_H
