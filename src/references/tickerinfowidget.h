#ifndef TICKERINFOWIDGET_H
#define TICKERINFOWIDGET_H

#include <QList>
#include <QPoint>
#include <QWidget>

#include <memory>

#include "rtsloaderreply.h"

namespace Ui {
class TickerInfoWidget;
}

class QAbstractItemView;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The exchanges' instrument lists, one tab per market platform, and a local
// "symbols.txt". It asks its owner for a list, shows what comes back and
// hands the instruments the user chose to insert to the owner; it does no
// network or journal work itself.
class TickerInfoWidget : public QWidget
{
    Q_OBJECT
public:
    using Entry = RtsLoaderReply::Instruments::Entry;

    explicit TickerInfoWidget(QWidget* parent = nullptr);
    ~TickerInfoWidget() override;

signals:
    void needTickersInfo(int market_platform);
    // All of one market platform.
    void addTickers(int market_platform, QList<RtsLoaderReply::Instruments::Entry> instruments);

public slots:
    // A negative platform (a failed download) or one no tab shows changes nothing.
    void updateInstruments(int market_platform, QList<RtsLoaderReply::Instruments::Entry> instruments);
    void slDownloadClicked();

    void slContextMenuRtsStandart(QPoint point);
    void slContextMenuRtsClassica(QPoint point);
    void slContextMenuRtsFutures(QPoint point);
    void slContextMenuRtsOptions(QPoint point);
    void slContextMenuUxSpot(QPoint point);
    void slContextMenuUxFutures(QPoint point);
    void slContextMenuUxOptions(QPoint point);
    void slContextMenuTxt(QPoint point);

private:
    // Reads "symbols.txt" of the application folder into the file table;
    // an unreadable file leaves the table as it was.
    void loadSymbolsFile();

    // Pops up the "Insert" menu at `point` of the list's viewport; true when chosen.
    bool insertChosen(QAbstractItemView* list, const QPoint& point);
    void insertFromTable(QTableWidget* table, const QPoint& point, int market_platform, bool futures);
    void insertFromTree(QTreeWidget* tree, const QPoint& point, int market_platform);

    static void fillTable(QTableWidget* table, const QList<Entry>& instruments, bool futures);
    static void fillTree(QTreeWidget* tree, const QList<Entry>& instruments);
    // A series row's entry without strikes.
    static Entry seriesEntry(const QTreeWidgetItem* series);
    // The market platform of a "symbols.txt" class code.
    static int classCodePlatform(const QString& classCode);

    std::unique_ptr<Ui::TickerInfoWidget> ui;
    QPushButton* btnDownload = nullptr;
};

#endif // TICKERINFOWIDGET_H
