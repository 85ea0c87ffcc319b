#ifndef CONTEXTMENUDRIVER_H
#define CONTEXTMENUDRIVER_H

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the next context menu from inside its own loop, as a user would:
// records its entries and clicks `choice`; an empty or missing choice
// closes the menu.
class ContextMenuDriver
{
public:
    explicit ContextMenuDriver(const QString& choice)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, choice] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            m_timer.stop();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (!a->isSeparator() && !choice.isEmpty() && a->text() == choice)
                    chosen = a;
            }
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        m_timer.start(5);
    }

    // Asks `list` for its context menu at the centre of its viewport and
    // answers it with `choice`; the entries the menu offered.
    static QStringList request(QAbstractItemView* list, const QString& choice)
    {
        ContextMenuDriver driver(choice);
        emit list->customContextMenuRequested(list->viewport()->rect().center());
        return driver.entries;
    }

    bool shown() const { return !entries.isEmpty(); }
    QStringList entries;

private:
    QTimer m_timer;
};

#endif // CONTEXTMENUDRIVER_H
