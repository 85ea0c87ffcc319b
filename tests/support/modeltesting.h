#ifndef MODELTESTING_H
#define MODELTESTING_H

#include <QStringList>

class QAbstractItemModel;
class TableModel;

namespace ModelTesting {

// The horizontal header texts of `model`.
QStringList headers(const QAbstractItemModel& model);
// A model holding one "old" column and one "row" cell, to show whether a
// failed fill leaves it alone (owned by the caller).
TableModel* prefilled();
// Whether `model` still holds just what prefilled() put in.
bool untouched(const TableModel& model);

} // namespace ModelTesting

#endif // MODELTESTING_H
