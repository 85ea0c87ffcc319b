#ifndef TEMPLATE_H
#define TEMPLATE_H

#include "dravik_global.h"
#include "parsertypes.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Parser;

// A report layout the user keeps for the reports of one broker: the column
// roles, formats, side words and delimiter of an import. Stored templates
// live under "templates" in "import.json"; internal ones are compiled in and
// read-only.
class DRAVIK_EXPORT Template {
public:
    // The template of that name, internal or stored; isValid() is false
    // when there is none.
    explicit Template(const QString& name);
    // Reads the layout of "import.json" at path instead of the usual one.
    Template(const QString& name, const QString& importJsonPath);

    QString name() const { return m_name; }
    bool isValid() const { return m_valid; }
    bool isInternal() const { return m_internal; }
    // The report kind an internal template is made for; 0 for stored ones.
    statementFormats kind() const { return m_kind; }
    QString delimiter() const { return m_delimiter; }
    QMap<int, Parameters> roles() const { return m_roles; }
    // Internal templates only: the format of the date in the file's name
    // that every trade takes, empty when the trades carry their own.
    QString fileNameDateFormat() const { return m_fileNameDateFormat; }

    // Hands the layout to the parser and remembers the name as the last
    // template loaded. False when the template does not exist.
    bool load(Parser* parser);
    // Stores the parser's layout under this name (replacing a stored one).
    // False for an internal name, an empty one or a failed write.
    bool save(Parser* parser);

    // Internal templates first, then the stored ones by name.
    static QStringList names(const QString& importJsonPath = QString());
    static QStringList internalNames();
    static bool isInternalName(const QString& name);
    // Trimmed; empty when the text is no usable name.
    static QString normalizedName(const QString& text);

private:
    void read();

    QString m_name;
    QString m_path;
    bool m_valid = false;
    bool m_internal = false;
    statementFormats m_kind = GenericText;
    QMap<int, Parameters> m_roles;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    QString m_buyWord;
    QString m_sellWord;
    QString m_delimiter;
    int m_dealDelimiterIndex = -1;
    QString m_fileNameDateFormat;
};

#endif // TEMPLATE_H
