#ifndef EXPORTER_H
#define EXPORTER_H

#include <QMutex>
#include <QObject>
#include <QString>

// Works on journal files other than the running journal connection:
// reads a file's schema version.
class Exporter : public QObject
{
    Q_OBJECT
public:
    explicit Exporter(QObject* parent = nullptr);
    ~Exporter() override;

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

private:
    QMutex m_mutex;
};

#endif // EXPORTER_H
