#ifndef REFRESHRECORDER_H
#define REFRESHRECORDER_H

#include <QMetaObject>
#include <QStringList>

class MainWindow;

// Every pause ("200", "500", ...), filter-list reload ("filters") and
// refresh of the current page ("refresh") of a main window while it
// records, in order. The pauses return at once meanwhile.
class RefreshRecorder
{
public:
    explicit RefreshRecorder(MainWindow& window);
    ~RefreshRecorder();

    QStringList events;

private:
    QMetaObject::Connection refreshes;
    QMetaObject::Connection reloads;
};

#endif // REFRESHRECORDER_H
