#ifndef EXPORTER_H
#define EXPORTER_H

#include <QFuture>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

// Works on journal files other than the running journal connection: reads a
// file's schema version, and copies the symbols, diary comments, USD rates,
// deals and orders of older journal files into a journal of the current
// schema (the transfer).
class Exporter : public QObject
{
    Q_OBJECT
public:
    explicit Exporter(QObject* parent = nullptr);
    // Cancels a running pool task and waits for it.
    ~Exporter() override;

    // True while a transfer of this object is under way.
    bool isRunning() const;

    // The schema version the transfer writes into.
    static QString workingVersion();

signals:
    void started();
    void ordersProgress(double value, double overall_value);
    void dealsProgress(double value, double overall_value);
    void canceled();
    void finished();
    void error(QString str);

public slots:
    // The `properties` row 'version' of the file; empty after error().
    QString getDbVersion(QString db_path);
    // The whole transfer in the calling thread; true on success and after a
    // cancellation. `orders_from` may be empty (orders come from `deals_from`).
    bool start(QString deals_from, QString orders_from, QString deals_to);
    // The same transfer as a task of the global thread pool; the outcome
    // comes only as signals, emitted in the pool thread.
    void startAsync(QString deals_from, QString orders_from, QString deals_to);
    // Stops a running transfer before its next batch of deals or orders.
    void cancel();

private:
    struct Files
    {
        QString dealsFrom;
        QString ordersFrom;
        QString dealsTo;
    };

    bool accept(const QString& deals_from, const QString& orders_from, const QString& deals_to);
    bool run();
    bool transfer(const Files& files);
    bool isCanceled();

    mutable QMutex m_mutex;
    std::unique_ptr<Files> m_files;
    bool m_cancel = false;
    QFuture<void> m_future;
};

#endif // EXPORTER_H
