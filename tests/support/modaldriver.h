#ifndef MODALDRIVER_H
#define MODALDRIVER_H

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next window of type T that shows itself, from inside the
// event loop that runs it (a dialog's exec): the code under test keeps its
// own modal loop and the test answers the window as a user would.
namespace ModalDriver {

// Looks every 10 ms, for at most `timeoutMs`; the action runs once.
template <typename T>
void whenShown(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, action, timeoutMs] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            T* target = qobject_cast<T*>(w);
            if (target && target->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(target);
                return;
            }
        }
        if (waited.hasExpired(timeoutMs)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Answers the next folder dialog as a user: chooses `folder`, or cancels
// when it is empty; the dialog's caption goes to `caption`.
inline void answerFolderDialog(const QString& folder, QString* caption)
{
    whenShown<QFileDialog>([folder, caption](QFileDialog* dialog) {
        *caption = dialog->windowTitle();
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace ModalDriver

#endif // MODALDRIVER_H
