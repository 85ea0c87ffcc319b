#ifndef PLAINXML_H
#define PLAINXML_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtCore/QXmlStreamReader>

// A fast reader of the plain XML that most reports and workbook parts are:
// ASCII text, no DTD, comments, CDATA sections or processing instructions,
// namespaces declared on the root alone (or none), element names without
// prefixes, attribute values without references. It offers the few calls
// of QXmlStreamReader that the readers make, with the same results. On
// anything else, well-formed or not, it gives up, and the document is read
// again by QXmlStreamReader, which decides.
class PlainXml {
public:
    // namespaces: whether the root may declare them.
    explicit PlainXml(const QByteArray& bytes, bool namespaces = true);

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
    int attributeCount() const { return m_attributes.size(); }
    QLatin1String attributeValue(int i) const
    {
        return QLatin1String(m_data + m_attributes.at(i).from, m_attributes.at(i).to - m_attributes.at(i).from);
    }
    // The current characters, references resolved.
    QLatin1String text() const { return QLatin1String(m_text.constData(), m_text.size()); }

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

    // Shared with the caller's bytes, which may go.
    QByteArray m_bytes;
    const char* m_data;
    int m_size;
    int m_pos = 0;
    bool m_namespaces;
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
