#ifndef WINDOWTESTING_H
#define WINDOWTESTING_H

#include <QPoint>
#include <QString>
#include <QStringList>

class QProcess;
class QWidget;

// Helpers of the tests that run real windows under their own X server.
namespace WindowTesting {

// Saves the whole screen as <name>.png in the test's screenshot folder;
// false (with a warning) when it cannot, or when the shot is one colour.
bool screenshot(const QString& name);
// The child of `root` with that object name; null with a warning naming it.
QWidget* widgetNamed(QWidget* root, const QString& name);
// Runs xdotool on the test's display; false when it fails.
bool xdotool(const QStringList& arguments);
// A real click of the X server at a point of the screen (1 left, 3 right).
bool click(const QPoint& global, int button = 1);
// The centre of a widget in screen coordinates.
QPoint centreOf(const QWidget* widget);

// Starts the real program with its settings and data under `home`
// ("config" and "share"), working in `work`, its standard output dropped;
// false when it does not start.
bool startProgram(QProcess& program, const QString& home, const QString& work);

} // namespace WindowTesting

#endif // WINDOWTESTING_H
