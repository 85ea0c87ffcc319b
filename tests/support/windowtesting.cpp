#include "windowtesting.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace WindowTesting {

bool screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("EQUITY_SCREENSHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qWarning("no screenshot folder (EQUITY_SCREENSHOTS)");
        return false;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qWarning("no screen");
        return false;
    }
    const QImage shot = screen->grabWindow(0).toImage();
    if (shot.isNull()) {
        qWarning("the screen could not be grabbed");
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!shot.save(path, "PNG")) {
        qWarning() << "could not write" << path;
        return false;
    }
    const QRgb first = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); y += 3) {
        for (int x = 0; x < shot.width(); x += 3) {
            if (shot.pixel(x, y) != first)
                return true;
        }
    }
    qWarning() << "the screenshot is blank:" << path;
    return false;
}

QWidget* widgetNamed(QWidget* root, const QString& name)
{
    QWidget* widget = root ? root->findChild<QWidget*>(name) : nullptr;
    if (!widget)
        qWarning() << "no widget named" << name;
    return widget;
}

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << process.readAll();
        return false;
    }
    return true;
}

bool click(const QPoint& global, int button)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                     QStringLiteral("click"), QString::number(button) });
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

bool startProgram(QProcess& program, const QString& home, const QString& work)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/share"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(QStringLiteral(EQUITY_BINARY), QStringList());
    return program.waitForStarted(10000);
}

} // namespace WindowTesting
