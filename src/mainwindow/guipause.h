#ifndef GUIPAUSE_H
#define GUIPAUSE_H

#include <functional>

// The main window's short pauses of the GUI thread. Tests put a hook in
// place of the sleep to record them.
class GuiPause
{
public:
    using Hook = std::function<void(int ms)>;

    static void pause(int ms);
    // An empty hook sleeps again.
    static void setHook(Hook hook);
};

#endif // GUIPAUSE_H
