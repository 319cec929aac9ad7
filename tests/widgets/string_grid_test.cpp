/*
 * Checks the string grid's addressing. Cells are given as column then row, counted with one fixed
 * title row and one fixed number column ahead of the table's own, so cell (1,1) is item (0,0). Row
 * 0 reads as the header titles and column 0 as row numbers, and writes there or past the last cell
 * are ignored. It also checks clearing and the read-only, row-wise selection setup.
 */
#include "platform/widgets/string_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>

namespace {

// The ping grid: 4 columns and 11 rows counting the fixed ones.
void makePingGrid(StringGrid& grid)
{
    // Three data columns and ten data rows; the fixed ones bring the counts to 4 and 11.
    grid.setColumnCount(3);
    grid.setRowCount(10);
    const char* titles[] = {"Servidor", "IP del servidor", "Ping (milisegundos)"};
    for (int i = 0; i < 3; ++i)
        grid.setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromUtf8(titles[i])));
}

TEST(StringGrid, AddressesCellsAsColumnAndRowAfterTheFixedOnes)
{
    StringGrid grid;
    makePingGrid(grid);
    EXPECT_EQ(grid.colCount(), 4);
    EXPECT_EQ(grid.rowCountWithFixed(), 11);

    grid.setCell(1, 1, QStringLiteral("router.lab"));
    // Column 3, row 10 is the last data cell, item (9, 2).
    grid.setCell(3, 10, QStringLiteral("12"));
    grid.setCell(2, 4, QStringLiteral("198.18.0.1"));
    ASSERT_NE(grid.item(0, 0), nullptr);
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("router.lab"));
    EXPECT_EQ(grid.item(9, 2)->text(), QStringLiteral("12"));
    EXPECT_EQ(grid.cell(2, 4), QStringLiteral("198.18.0.1"));
    EXPECT_EQ(grid.cell(3, 10), QStringLiteral("12"));
    // A cell never written reads as an empty string.
    EXPECT_EQ(grid.cell(1, 2), QString());

    // The fixed row and column read as titles and row numbers, and cannot be written.
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Servidor"));
    EXPECT_EQ(grid.cell(3, 0), QStringLiteral("Ping (milisegundos)"));
    EXPECT_EQ(grid.cell(0, 7), QStringLiteral("7"));
    grid.setCell(1, 0, QStringLiteral("x"));
    grid.setCell(0, 3, QStringLiteral("x"));
    grid.setCell(4, 1, QStringLiteral("x"));   // beyond the last column
    // Out-of-range writes must not grow the table: the counts below stay 3 and 10.
    grid.setCell(1, 11, QStringLiteral("x"));  // beyond the last row
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Servidor"));
    EXPECT_EQ(grid.cell(0, 3), QStringLiteral("3"));
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.rowCount(), 10);
}

TEST(StringGrid, ClearingKeepsTitlesAndRowNumbers)
{
    StringGrid grid;
    makePingGrid(grid);
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 3; ++col)
            grid.setCell(col, row, QStringLiteral("v%1.%2").arg(col).arg(row));
    // Every data cell is emptied, but titles and row numbers survive, and cells can be written
    // again afterwards.
    grid.clearAllCells();
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(grid.cell(0, row), QString::number(row));
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(grid.cell(col, row), QString()) << col << "," << row;
    }
    EXPECT_EQ(grid.cell(2, 0), QStringLiteral("IP del servidor"));
    grid.setCell(2, 2, QStringLiteral("again"));
    EXPECT_EQ(grid.cell(2, 2), QStringLiteral("again"));
}

TEST(StringGrid, ReadOnlyWholeRowsVerticalScrollOnly)
{
    StringGrid grid;
    makePingGrid(grid);
    grid.setCell(1, 1, QStringLiteral("a"));
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    grid.setMultiRowSelect(true);
    EXPECT_TRUE(grid.multiRowSelect());
    grid.selectRow(2);
    // The range covers rows 2 to 5; with row 2 already selected, four distinct rows show that
    // multi-row select lets the range add to the selection.
    grid.setRangeSelected(QTableWidgetSelectionRange(2, 0, 5, 2), true);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 4);
}

}  // namespace
