#pragma once

#include <QString>
#include <QTableWidget>

// Grid addressed as (column, row) with a fixed title row 0 and a fixed row-number column 0:
// those are the table's horizontal header (titles) and vertical header (numbers 1..n), so
// data cell (c, r) is the table's item (r - 1, c - 1). Read-only, whole-row selection;
// Tab leaves the grid for the next control.
class StringGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(bool multiRowSelect READ multiRowSelect WRITE setMultiRowSelect)

public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Writes to row 0 or column 0, or outside the grid, are ignored.
    void setCell(int col, int row, const QString& text);
    // Row 0 gives the column titles, column 0 the row numbers.
    QString cell(int col, int row) const;
    // Empties every data cell; titles and row numbers stay.
    void clearAllCells();

    int colCount() const { return columnCount() + 1; }
    int rowCountWithFixed() const { return rowCount() + 1; }

    bool multiRowSelect() const { return multiRowSelect_; }
    void setMultiRowSelect(bool on);

private:
    bool multiRowSelect_ = false;
};
