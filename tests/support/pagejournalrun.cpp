#include "pagejournalrun.h"

#include <QCoreApplication>

#include "mainwindowsettings.h"

PageJournalRun::~PageJournalRun()
{
    if (window)
        window->close();
    window.reset();
    journal.reset();
}

std::unique_ptr<PageJournalRun> PageJournalRun::start(bool show, const QVector<PageJournal::Deal>* deals)
{
    auto run = std::make_unique<PageJournalRun>();
    run->journal.reset(deals ? new PageJournal(*deals) : new PageJournal);
    if (!run->journal->isValid())
        return nullptr;
    MainWindowSettings settings;
    settings.gateway = run->journal->gateway();
    run->window = std::make_unique<MainWindow>(settings, &run->config);
    if (show) {
        run->window->show();
        // The first refresh, queued by the constructor.
        QCoreApplication::processEvents();
    }
    return run;
}
