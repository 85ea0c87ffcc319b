#ifndef FIELDSPLITTER_H
#define FIELDSPLITTER_H

#include "dravik_global.h"

#include <QtCore/QRegExp>
#include <QtCore/QStringList>

// Splits lines at a delimiter pattern exactly as QString::split(QRegExp)
// does; a pattern that stands for one character is split without the
// regular-expression engine.
class DRAVIK_EXPORT FieldSplitter {
public:
    explicit FieldSplitter(const QRegExp& delimiter = QRegExp());

    QStringList split(const QString& line, bool keepEmpty);
    QChar literal() const { return m_literal; }

private:
    QRegExp m_delimiter;
    QChar m_literal;
};

#endif // FIELDSPLITTER_H
