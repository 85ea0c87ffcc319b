#ifndef INSTRUMENTENTRY_H
#define INSTRUMENTENTRY_H

#include <QDate>
#include <QString>
#include <QStringList>

#include "rtsloaderreply.h"

// One instrument of an exchange list, for the tests of the instrument
// browser and of the symbols made from it.
inline RtsLoaderReply::Instruments::Entry instrumentEntry(const QString& name, const QString& fullName,
    const QString& description = QString(), const QDate& expiration = QDate(),
    const QStringList& strikes = QStringList(), const QString& base = QString(), int contractId = 0, double lot = 0)
{
    RtsLoaderReply::Instruments::Entry e;
    e.name = name;
    e.full_name = fullName;
    e.description = description;
    e.expiration = expiration;
    e.strikes = strikes;
    e.base = base;
    e.contract_id = contractId;
    e.lot = lot;
    return e;
}

#endif // INSTRUMENTENTRY_H
