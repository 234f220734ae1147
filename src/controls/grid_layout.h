#pragma once
// CGridLayout: the cell arithmetic of a panel's grid, apart from any window. It records the cells taken so far
// and answers where the next control of a row lands, which cells of a row are left to spacers, and which cells
// of the rows a panel declares but does not give.
//
// A control that spans several rows keeps its cells in the later rows: the next control of such a row moves on
// past them, and no spacer is put there.
#include <vector>

struct GridCell
{
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    bool operator==(const GridCell& other) const
    {
        return row == other.row && col == other.col && rowSpan == other.rowSpan && colSpan == other.colSpan;
    }
};

class CGridLayout
{
public:
    CGridLayout(int rows, int cols) : m_rows(rows), m_cols(cols) {}

    // Places a control of the given spans at (row, *col): *col first moves right past cells that are already
    // taken (*skipped counts the moves). When the spans then fit in the row, the cells are taken, *cell receives
    // them, *col moves past them and the result is true; otherwise nothing is taken.
    bool PlaceControl(int row, int* col, int rowSpan, int colSpan, int* skipped, GridCell* cell);
    // The free cells of a row from a column to the last, one spacer each; they are taken.
    std::vector<GridCell> FillRow(int row, int fromCol);
    // The free cells of the rows from `fromRow` up to the last declared row.
    std::vector<GridCell> FillRows(int fromRow);
    // A single cell (0 x 0 spacer of an empty row), when it is free; false when it is taken already.
    bool TakeCell(int row, int col);

    bool IsTaken(int row, int col) const;
    bool Intersects(const GridCell& cell) const;
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    void SetRows(int rows) { m_rows = rows; }

private:
    void Take(const GridCell& cell);

    int m_rows;
    int m_cols;
    std::vector<std::vector<bool>> m_taken;  // [row][column]; rows grow as controls span down
};
