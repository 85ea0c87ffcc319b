// The options dialog over many instruments: from construction to the first
// painted instrument table, and one run of the instrument filter, next to a
// plain QTableView over the same model (the baseline), in the same run.
//
// bench_optionsdialog [instrument count]
//
// Each figure is the best of three, so that a busy machine slows all alike.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

#include "optionsdialog.h"
#include "tickersmodel.h"

namespace {

QVector<DatabaseGateway::SymbolInfo> instruments(int count)
{
    QVector<DatabaseGateway::SymbolInfo> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        DatabaseGateway::SymbolInfo s;
        s.id = i + 1;
        s.marketPlatform = i % 3 ? 121 : 101;
        s.name = QStringLiteral("%1%2").arg(i % 2 ? QStringLiteral("SI") : QStringLiteral("rts")).arg(i, 5, 10, QLatin1Char('0'));
        s.currency = i % 4 ? QStringLiteral("RUR") : QStringLiteral("USD");
        s.commissionType = 1 + i % 3;
        s.commission = 0.5 + i % 7;
        s.brokerCommission = 0.25;
        s.useLot = i % 2;
        s.lotVolume = 1 + i % 100;
        s.step = 0.01 * (1 + i % 5);
        s.stepModifier = 1;
        s.risk = 100;
        s.isActive = i % 10 ? 1 : 0;
        list.append(s);
    }
    return list;
}

// Twenty entries, one in four disabled.
template <typename Info>
QVector<Info> entries(const QString& prefix)
{
    QVector<Info> list;
    for (int i = 0; i < 20; ++i) {
        Info info;
        info.id = i + 1;
        info.name = prefix + QString::number(i);
        info.active = i % 4 != 0;
        list.append(info);
    }
    return list;
}

QVector<DatabaseGateway::AccountInfo> accounts()
{
    return entries<DatabaseGateway::AccountInfo>(QStringLiteral("ACC"));
}

QVector<OptionsDialog::TraderEntry> traders()
{
    return entries<OptionsDialog::TraderEntry>(QStringLiteral("strategy "));
}

// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Shows `window` and runs its events until `table` has painted.
void showAndPaint(QWidget* window, QWidget* table)
{
    PaintWatch watch(table);
    window->show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void repaint(QWidget* table)
{
    PaintWatch watch(table);
    table->update();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A plain table view of the dialog's size over a copy of the instruments,
// shown and painted.
struct PlainTable
{
    explicit PlainTable(const QVector<DatabaseGateway::SymbolInfo>& symbols)
        : copy(symbols)
        , model(&copy, nullptr)
    {
        view.resize(661, 380);
        view.setModel(&model);
        showAndPaint(&view, view.viewport());
    }

    // Hides what the dialog's filter leaves out.
    void hide(const QString& filter)
    {
        for (int row = 0; row < copy.size(); ++row) {
            const bool hidden = copy.at(row).isActive <= 0 || !copy.at(row).name.contains(filter, Qt::CaseInsensitive);
            if (view.isRowHidden(row) != hidden)
                view.setRowHidden(row, hidden);
        }
    }

    QVector<DatabaseGateway::SymbolInfo> copy;
    TickersModel model;
    QTableView view;
};

double bestOf3(const std::function<double()>& run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i)
        best = std::min(best, run());
    return best;
}

double ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const QVector<DatabaseGateway::SymbolInfo> symbols = instruments(count);
    OptionsDialog::Settings options;
    options.precision = 2;
    options.driveTemplates = { { 1, QStringLiteral("QScalp trade log") }, { 2, QStringLiteral("Alfa-Direct local database") } };

    const auto plainOpen = [](const QVector<DatabaseGateway::SymbolInfo>& list) {
        return bestOf3([&] {
            QElapsedTimer clock;
            clock.start();
            PlainTable plain(list);
            return ms(clock);
        });
    };
    const auto dialogOpen = [&](const QVector<DatabaseGateway::SymbolInfo>& list) {
        return bestOf3([&] {
            QElapsedTimer clock;
            clock.start();
            OptionsDialog dialog(list, accounts(), traders(), options);
            showAndPaint(&dialog, dialog.findChild<QTableView*>(QStringLiteral("tblTickers"))->viewport());
            return ms(clock);
        });
    };
    // The dialog's own widgets cost the same for any list: one instrument
    // shows that part.
    const QVector<DatabaseGateway::SymbolInfo> one = instruments(1);
    const double plainOne = plainOpen(one);
    const double dialogOne = dialogOpen(one);
    const double plainAll = plainOpen(symbols);
    const double dialogAll = dialogOpen(symbols);

    // One filter run each way: a text that keeps one instrument in ten,
    // then an empty text that shows every enabled one again.
    OptionsDialog dialog(symbols, accounts(), traders(), options);
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("tblTickers"));
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtTickersFilter"));
    showAndPaint(&dialog, table->viewport());
    const auto filterRun = [&](const QString& from, const QString& to) {
        return bestOf3([&] {
            text->setText(from);
            dialog.filterTickers();
            repaint(table->viewport());
            text->setText(to);
            QElapsedTimer clock;
            clock.start();
            dialog.filterTickers();
            repaint(table->viewport());
            return ms(clock);
        });
    };
    const QString narrow = QStringLiteral("si01");
    const double narrowing = filterRun(QString(), narrow);
    const int shown = table->model()->rowCount();
    const double widening = filterRun(narrow, QString());

    // The same rows hidden one by one in a plain view.
    PlainTable plain(symbols);
    const double plainNarrowing = bestOf3([&] {
        plain.hide(QString());
        repaint(plain.view.viewport());
        QElapsedTimer clock;
        clock.start();
        plain.hide(narrow);
        repaint(plain.view.viewport());
        return ms(clock);
    });

    std::printf("instruments: %d (%d shown by the filter \"%s\")\n", count, shown, qPrintable(narrow));
    std::printf("opening to the first painted table: dialog %.1f ms, plain table view %.1f ms (%.2fx)\n", dialogAll,
                plainAll, dialogAll / plainAll);
    std::printf("  over one instrument: dialog %.1f ms, plain table view %.1f ms; growth to %d: dialog +%.1f ms, "
                "plain +%.1f ms (%.2fx)\n",
                dialogOne, plainOne, count, dialogAll - dialogOne, plainAll - plainOne,
                (dialogAll - dialogOne) / std::max(0.001, plainAll - plainOne));
    std::printf("filter run to the painted table: narrowing %.1f ms, widening %.1f ms; the same hiding on a plain "
                "view %.1f ms\n",
                narrowing, widening, plainNarrowing);
    return shown > 0 ? 0 : 1;
}
