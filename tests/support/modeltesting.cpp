#include "modeltesting.h"

#include "tablemodel.h"

namespace ModelTesting {

QStringList headers(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.headerData(c, Qt::Horizontal).toString();
    return texts;
}

TableModel* prefilled()
{
    auto* model = new TableModel;
    model->setContents({ QStringLiteral("old") }, { { QStringLiteral("row") } });
    return model;
}

bool untouched(const TableModel& model)
{
    return model.rowCount() == 1 && model.columnCount() == 1
        && model.data(model.index(0, 0)).toString() == QLatin1String("row");
}

} // namespace ModelTesting
