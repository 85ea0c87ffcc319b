#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects the debug lines of the whole process while it lives.
class DebugCapture
{
public:
    DebugCapture();
    // Puts the previous message handler back.
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    QStringList lines() const;

private:
    QtMessageHandler m_previous;
};

#endif // DEBUGCAPTURE_H
