#ifndef MODALANSWER_H
#define MODALANSWER_H

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ModalAnswer {

// Runs `open`, which shows a modal window of type T and runs its loop, and
// answers that window with `answer` from inside the loop; false when no such
// window showed. The watch ends with the call, so it never answers a later
// window.
template <typename T> bool answered(const std::function<void()>& open, const std::function<void(T*)>& answer)
{
    bool shown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            T* target = qobject_cast<T*>(w);
            if (target && target->isVisible() && !shown) {
                shown = true;
                watch.stop();
                answer(target);
                return;
            }
        }
    });
    watch.start();
    open();
    return shown;
}

} // namespace ModalAnswer

#endif // MODALANSWER_H
