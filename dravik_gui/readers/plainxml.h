#ifndef PLAINXML_H
#define PLAINXML_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtCore/QXmlStreamReader>

// A fast reader of the plain XML that most workbook parts are: ASCII text,
// no DTD, comments, CDATA sections or processing instructions, namespaces
// declared on the root alone, element names without prefixes. It offers the
// few calls of QXmlStreamReader that the workbook reader makes, with the
// same results. On anything else, well-formed or not, it gives up, and the
// part is read again by QXmlStreamReader, which decides.
class PlainXml {
public:
    explicit PlainXml(const QByteArray& bytes);

    bool atEnd() const { return m_token == QXmlStreamReader::EndDocument || m_gaveUp; }
    bool gaveUp() const { return m_gaveUp; }
    // Never an error of its own: giving up stands for any.
    bool hasError() const { return false; }

    QXmlStreamReader::TokenType readNext();
    bool isStartElement() const { return m_token == QXmlStreamReader::StartElement; }
    bool isEndElement() const { return m_token == QXmlStreamReader::EndElement; }
    QLatin1String name() const { return m_name; }
    // The attribute's value, empty when the element has none of that name.
    QLatin1String attribute(const char* name) const;

    bool readNextStartElement();
    // Only the texts of all descendants together.
    QString readElementText(QXmlStreamReader::ReadElementTextBehaviour behaviour);
    void skipCurrentElement();

private:
    struct Attribute {
        QLatin1String name;
        int from;
        int to;
    };

    bool giveUp();
    bool declaration();
    bool startTag();
    bool endTag();
    bool characters();
    bool reference(int* at, char* decoded);
    int nameEnd(int at) const;
    bool rootAttribute(QLatin1String name, int from, int to);

    const char* m_data;
    int m_size;
    int m_pos = 0;
    bool m_gaveUp = false;
    bool m_rootDone = false;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    QLatin1String m_name;
    bool m_pendingEnd = false;
    QVector<Attribute> m_attributes;
    QVector<QLatin1String> m_open;
    QVector<QLatin1String> m_prefixes;
    // The text of the current characters, references resolved.
    QByteArray m_text;
    QByteArray m_elementText;
};

#endif // PLAINXML_H
