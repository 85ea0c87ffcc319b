#ifndef COMMISSIONENTRY_H
#define COMMISSIONENTRY_H

#include <QMetaType>
#include <QString>

// One ticker row of the commission table: made by its caller from a
// stored symbol, edited in place by the commission dialog.
struct CommissionEntry
{
    QString name;
    qint64 id = 0;
    bool changed = false;   // set by the dialog when its row differed
    bool percent = false;   // the commission is a percentage
    double exchange = 0.0;
    double broker = 0.0;
    double lot = 0.0;
    double risk = 0.0;
    bool useLot = false;    // carried through, not shown
    bool usd = false;       // priced in US dollars
    double step = 0.0;
    int commissionType = 1; // the symbol's own type, kept unless "%" changes
};

Q_DECLARE_METATYPE(CommissionEntry)

#endif // COMMISSIONENTRY_H
