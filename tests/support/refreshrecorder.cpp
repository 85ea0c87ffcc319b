#include "refreshrecorder.h"

#include <QStackedWidget>

#include "guipause.h"
#include "mainwindow.h"

RefreshRecorder::RefreshRecorder(MainWindow& window)
{
    GuiPause::setHook([this](int ms) { events << QString::number(ms); });
    refreshes = QObject::connect(&window, &MainWindow::refreshed, [this, &window](QWidget* page, FiltersWidget::FilterData) {
        if (page == window.pageStack()->currentWidget())
            events << QStringLiteral("refresh");
    });
    reloads = QObject::connect(&window, &MainWindow::filtersUpdated,
                               [this](FiltersWidget::FilterData) { events << QStringLiteral("filters"); });
}

RefreshRecorder::~RefreshRecorder()
{
    GuiPause::setHook(GuiPause::Hook());
    QObject::disconnect(refreshes);
    QObject::disconnect(reloads);
}
