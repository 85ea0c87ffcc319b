#ifndef REFUSEDREPLY_H
#define REFUSEDREPLY_H

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

// The answer to every request of an off-screen report page: access denied,
// finished at once, no data, no connection made.
class RefusedReply : public QNetworkReply {
    Q_OBJECT
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void announce();
};

#endif // REFUSEDREPLY_H
