#ifndef LOGGER_H
#define LOGGER_H

#include <QStringList>

// A logging channel held by value: the categories its messages carry and the
// lowest level that any registered writer wants for them (0: nobody listens).
class Logger
{
public:
    Logger();
    explicit Logger(const QStringList& categories);

    void setCategories(const QStringList& categories);
    // Computes the level from the registered writers.
    void updateLevel();

    int level() const { return m_level; }
    const QStringList& categories() const { return m_categories; }

private:
    int m_level = 1;
    QStringList m_categories;
};

#endif // LOGGER_H
