#ifndef PAGEJOURNALRUN_H
#define PAGEJOURNALRUN_H

#include <QVector>

#include <json/value.h>

#include <memory>

#include "mainwindow.h"
#include "pagejournal.h"

// A main window over a page journal, torn down in the program's order.
struct PageJournalRun
{
    std::unique_ptr<PageJournal> journal;
    Json::Value config;
    std::unique_ptr<MainWindow> window;

    ~PageJournalRun();

    // The standard deals, or `deals` when given; shown windows have had
    // their first refresh. Null when the journal cannot be made.
    static std::unique_ptr<PageJournalRun> start(bool show, const QVector<PageJournal::Deal>* deals = nullptr);
};

#endif // PAGEJOURNALRUN_H
