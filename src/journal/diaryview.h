#ifndef DIARYVIEW_H
#define DIARYVIEW_H

#include <QDate>
#include <QMap>
#include <QString>

#include "databasegateway.h"

class QAbstractItemModel;

// Table id 13: the cached trades that pass the request, one row per day,
// week (dated its Monday) or month (dated its first day) as the request's
// mode says, with the diary comment of the row's date. Any other mode puts
// every trade into one row. The model must be a TableModel.
bool fill_diary_model(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    const QMap<QDate, QString>& diary, QAbstractItemModel* model, const DatabaseGateway::RequestFilters& request);

#endif // DIARYVIEW_H
