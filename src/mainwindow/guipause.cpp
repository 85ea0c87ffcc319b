#include "guipause.h"

#include <QThread>

namespace {
GuiPause::Hook& hook()
{
    static GuiPause::Hook instance;
    return instance;
}
} // namespace

void GuiPause::pause(int ms)
{
    if (hook())
        hook()(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

void GuiPause::setHook(Hook replacement)
{
    hook() = std::move(replacement);
}
