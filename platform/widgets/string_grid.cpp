#include "platform/widgets/string_grid.h"

#include <QHeaderView>

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab and Shift+Tab go to the window's next and previous control, as in
    // any other control; the arrow keys move within the grid.
    setTabKeyNavigation(false);
}

void StringGrid::setMultiRowSelect(bool on)
{
    multiRowSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        return;
    QTableWidgetItem* cellItem = item(row - 1, col - 1);
    if (!cellItem) {
        cellItem = new QTableWidgetItem;
        cellItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row - 1, col - 1, cellItem);
    }
    cellItem->setText(text);
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount())
        return {};
    if (col == 0 && row == 0)
        return {};
    if (row == 0) {
        const QTableWidgetItem* title = horizontalHeaderItem(col - 1);
        return title ? title->text() : QString::number(col);
    }
    if (col == 0) {
        const QTableWidgetItem* number = verticalHeaderItem(row - 1);
        return number ? number->text() : QString::number(row);
    }
    const QTableWidgetItem* cellItem = item(row - 1, col - 1);
    return cellItem ? cellItem->text() : QString();
}

void StringGrid::clearAllCells()
{
    // Only the items of the data cells go; header items are kept.
    clearContents();
}
