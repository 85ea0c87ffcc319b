#ifndef FIELDSPLITTER_H
#define FIELDSPLITTER_H

#include "dravik_global.h"

#include <QtCore/QRegExp>
#include <QtCore/QStringList>

// Splits lines at a delimiter pattern exactly as QString::split(QRegExp)
// does; a pattern that stands for one character, or for any one of a set of
// characters ("[;,]", "[\\t\\s]"), or the empty pattern, is split without
// the regular-expression engine.
class DRAVIK_EXPORT FieldSplitter {
public:
    explicit FieldSplitter(const QRegExp& delimiter = QRegExp());

    QStringList split(const QString& line, bool keepEmpty);
    QChar literal() const { return m_literal; }
    // The characters of a one-character class, "\s" written as a space;
    // empty when the pattern is not one.
    QString characterSet() const;

private:
    bool isDelimiter(QChar c) const;

    QRegExp m_delimiter;
    QChar m_literal;
    QString m_characters; // a one-character class, without white space
    bool m_anySpace = false; // the class holds "\s"
    bool m_characterClass = false;
    bool m_empty = false; // the empty pattern, which matches between any two characters
    quint64 m_ascii[2] = { 0, 0 }; // the class's ASCII characters, one bit each
};

#endif // FIELDSPLITTER_H
