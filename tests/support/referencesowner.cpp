#include "referencesowner.h"

#include "databasegateway.h"
#include "referenceswidget.h"
#include "tablemodel.h"

namespace ReferencesOwner {

namespace {

using Update = void (ReferencesWidget::*)(QAbstractTableModel*);

void connectPage(ReferencesWidget* window, void (ReferencesWidget::*request)(ReferencesWidget*, QAbstractTableModel*),
                 DatabaseGateway* gateway, int tableId, Update update, QObject* context)
{
    QObject::connect(window, request, context, [gateway, tableId, update](ReferencesWidget* wdt,
                                                                          QAbstractTableModel* held) {
        QAbstractTableModel* model = held ? held : new TableModel;
        if (gateway->fillModel(tableId, DatabaseGateway::RequestFilters(), model))
            (wdt->*update)(model);
        else if (!held)
            delete model;
    });
}

} // namespace

void serve(ReferencesWidget* window, DatabaseGateway* gateway, QObject* context)
{
    connectPage(window, &ReferencesWidget::needAccounts, gateway, DatabaseGateway::Accounts,
                &ReferencesWidget::updateAccounts, context);
    connectPage(window, &ReferencesWidget::needTraders, gateway, DatabaseGateway::Traders,
                &ReferencesWidget::updateTraders, context);
    connectPage(window, &ReferencesWidget::needSymbols, gateway, DatabaseGateway::Symbols,
                &ReferencesWidget::updateSymbols, context);
    connectPage(window, &ReferencesWidget::needUSD, gateway, DatabaseGateway::UsdRates, &ReferencesWidget::updateUSD,
                context);
}

} // namespace ReferencesOwner
