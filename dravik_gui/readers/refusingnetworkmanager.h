#ifndef REFUSINGNETWORKMANAGER_H
#define REFUSINGNETWORKMANAGER_H

#include <QtNetwork/QNetworkAccessManager>

// Network access of an off-screen report page: every request, file:// and
// data: ones too, is refused without being made.
class RefusingNetworkManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit RefusingNetworkManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override;
};

#endif // REFUSINGNETWORKMANAGER_H
