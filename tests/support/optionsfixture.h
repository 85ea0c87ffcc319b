#ifndef OPTIONSFIXTURE_H
#define OPTIONSFIXTURE_H

#include <QString>
#include <QVector>

#include "optionsdialog.h"

// Instruments, accounts, strategies and options as the main window hands
// them to the options dialog.
namespace OptionsFixture {

DatabaseGateway::SymbolInfo symbol(qint64 id, const QString& name, bool active = true);
// SBER, sbrf, GAZP (disabled), Si-6.13 in USD with commission type 3, LKOH.
QVector<DatabaseGateway::SymbolInfo> tickers();
// ACC1, acc2, OLD (disabled).
QVector<DatabaseGateway::AccountInfo> accounts();
// S1, scalp, Idle (disabled).
QVector<OptionsDialog::TraderEntry> traders();
// Precision 3, the two trade-log kinds, kind 1 and a TRANSAQ connection.
OptionsDialog::Settings settings();

// Every field of two instruments alike.
bool sameSymbol(const DatabaseGateway::SymbolInfo& a, const DatabaseGateway::SymbolInfo& b);
bool sameSymbols(const QVector<DatabaseGateway::SymbolInfo>& a, const QVector<DatabaseGateway::SymbolInfo>& b);

} // namespace OptionsFixture

#endif // OPTIONSFIXTURE_H
