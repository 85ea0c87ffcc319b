#include "pagewindow.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QSortFilterProxyModel>
#include <QStackedWidget>

#include "guipause.h"
#include "journalpage.h"
#include "journaltesting.h"
#include "mainwindowsettings.h"
#include "pagejournal.h"
#include "toolbarwidget.h"

namespace {

QString marks(const QMap<QString, FiltersWidget::FilterItem>& items)
{
    QStringList parts;
    for (const FiltersWidget::FilterItem& item : items)
        parts << item.name + (item.isChecked ? QLatin1Char('+') : QLatin1Char('-'));
    return parts.join(QLatin1Char(','));
}

} // namespace

PageWindow::PageWindow(PageJournal& journal)
{
    MainWindowSettings settings;
    settings.gateway = journal.gateway();
    m_window = std::make_unique<MainWindow>(settings, &m_config);
}

bool PageWindow::prepare(std::unique_ptr<PageJournal>& journal)
{
    qRegisterMetaType<FiltersWidget::FilterData>();
    qRegisterMetaType<DatabaseGateway::TotalData>("DatabaseGateway::TotalData");
    qRegisterMetaType<QVector<DatabaseGateway::FilterEntry>>("QVector<DatabaseGateway::FilterEntry>");
    GuiPause::setHook([](int) {});
    journal = std::make_unique<PageJournal>();
    if (!journal->isValid())
        qWarning().noquote() << "no page journal:" << journal->errorString();
    return journal->isValid();
}

void PageWindow::release(std::unique_ptr<PageJournal>& journal)
{
    journal.reset();
    GuiPause::setHook(GuiPause::Hook());
}

PageWindow::~PageWindow()
{
    if (m_window)
        m_window->close();
    m_window.reset();
}

bool PageWindow::show()
{
    m_window->show();
    return JournalTesting::waitUntil(
        [this] {
            QWidget* trades = page(3);
            return trades && m_window->lastRequests().contains(trades);
        },
        20000);
}

FiltersWidget* PageWindow::panel() const
{
    return m_window->findChild<FiltersWidget*>();
}

ToolBarWidget* PageWindow::toolBar() const
{
    return m_window->findChild<ToolBarWidget*>();
}

JournalPage* PageWindow::page(int number) const
{
    return qobject_cast<JournalPage*>(m_window->pageStack()->widget(number - 1));
}

void PageWindow::switchTo(int number)
{
    toolBar()->switchMain(number);
}

QAbstractItemModel* PageWindow::shownModel(QWidget* page, const QString& table)
{
    auto* view = page ? page->findChild<QAbstractItemView*>(table) : nullptr;
    if (!view)
        return nullptr;
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    return proxy ? proxy->sourceModel() : view->model();
}

QString PageWindow::describe(const FiltersWidget::FilterData& d)
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    return QStringLiteral("from %1 (%2) to %3 (%4), day %5-%6 (%7), direction %8, volume %9..%10, "
                          "accounts %11, strategies %12, symbols %13")
        .arg(d.from.toString(Qt::ISODate), onOff(d.flags.fromOn), d.to.toString(Qt::ISODate), onOff(d.flags.toOn),
             d.dayFrom.toString(Qt::ISODate), d.dayTo.toString(Qt::ISODate), onOff(d.flags.dayRangeOn))
        .arg(d.direction)
        .arg(d.minVolume, d.maxVolume, marks(d.accounts), marks(d.traders), marks(d.symbols));
}
