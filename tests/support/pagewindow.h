#ifndef PAGEWINDOW_H
#define PAGEWINDOW_H

#include <QString>
#include <QStringList>

#include <json/value.h>

#include <memory>

#include "filterswidget.h"
#include "mainwindow.h"

class JournalPage;
class PageJournal;
class ToolBarWidget;

// A main window on the gateway of a page journal, for the tests of its
// pages and of the filter routing. Page numbers are the tool bar's: 1 Total
// to 8 Chart.
class PageWindow
{
public:
    explicit PageWindow(PageJournal& journal);
    ~PageWindow();

    // Registers what the window's queued signals carry, lets the window's
    // pauses return at once and makes the journal; false (with the reason
    // printed) when the journal cannot be made.
    static bool prepare(std::unique_ptr<PageJournal>& journal);
    // The pauses sleep again.
    static void release(std::unique_ptr<PageJournal>& journal);

    MainWindow& window() { return *m_window; }
    // Shows the window and waits until the constructor's refresh has
    // filled the Trades page; false when it does not.
    bool show();

    FiltersWidget* panel() const;
    ToolBarWidget* toolBar() const;
    // The page of tool bar number `number` (1 to 8), by its place in the
    // page stack.
    JournalPage* page(int number) const;
    // The page that a tool bar button click shows.
    void switchTo(int number);

    // The model that a page's table (by object name) shows, through its
    // sort proxy when it has one.
    static QAbstractItemModel* shownModel(QWidget* page, const QString& table = QStringLiteral("tblMain"));

    // The parts of a filter that the panel keeps for a page: the period and
    // its switches, the time-of-day window, direction, volume bounds and the
    // check marks, as one line.
    static QString describe(const FiltersWidget::FilterData& d);

private:
    Json::Value m_config;
    std::unique_ptr<MainWindow> m_window;
};

#endif // PAGEWINDOW_H
