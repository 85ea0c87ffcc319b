#ifndef TABLEPAINTING_H
#define TABLEPAINTING_H

#include <QColor>
#include <QHash>
#include <QPair>
#include <QString>

class QTableView;

// What a table view shows, cell by cell, as its delegates hand it to the
// style: the text, the background and the alignment.
namespace TablePainting {

struct Cell
{
    QString text;
    QColor background; // invalid: none of its own
    Qt::Alignment alignment;
};

// Paints `view` once under a recording style and returns the cells drawn,
// keyed by row and column of the view's own model; the view keeps its
// style afterwards. Only the cells in the view's area are painted.
QHash<QPair<int, int>, Cell> paintedCells(QTableView& view);

} // namespace TablePainting

#endif // TABLEPAINTING_H
