#ifndef DDETOPIC_H
#define DDETOPIC_H

#include <QString>

namespace Velmora {

// A conversation's topic split at its last "]": "[Deals]Sheet1" has the name
// "Deals" and the rest "Sheet1"; a topic without "]" is all name.
class DdeTopic
{
public:
    DdeTopic() = default;
    explicit DdeTopic(const QString& topic);

    QString name() const { return m_name; }
    QString rest() const { return m_rest; }

private:
    QString m_name;
    QString m_rest;
};

} // namespace Velmora

#endif // DDETOPIC_H
