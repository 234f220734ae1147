/*
 * Records taken cells as a grid of rows of flags that grows on demand. PlaceControl scans right
 * past taken cells and then reserves a control's spans. FillRow, FillRows and TakeCell hand each
 * free cell that remains to a spacer. All of them go through IsTaken and Take, so cells reserved
 * by earlier rows' spans are never given twice.
 */
#include "controls/grid_layout.h"

bool CGridLayout::Intersects(const GridCell& cell) const
{
    for (int row = cell.row; row < cell.row + cell.rowSpan; ++row)
        for (int col = cell.col; col < cell.col + cell.colSpan; ++col)
            if (IsTaken(row, col))
                return true;
    return false;
}

bool CGridLayout::IsTaken(int row, int col) const
{
    // Cells outside the recorded flags count as free, so Intersects needs no bounds check.
    if (row < 0 || col < 0 || row >= static_cast<int>(m_taken.size()))
        return false;
    const std::vector<bool>& cells = m_taken[row];
    return col < static_cast<int>(cells.size()) && cells[col];
}

void CGridLayout::Take(const GridCell& cell)
{
    // Rows and columns grow only as far as the cell reaches, and new flags start false.
    if (static_cast<int>(m_taken.size()) < cell.row + cell.rowSpan)
        m_taken.resize(cell.row + cell.rowSpan);
    for (int row = cell.row; row < cell.row + cell.rowSpan; ++row)
    {
        std::vector<bool>& cells = m_taken[row];
        if (static_cast<int>(cells.size()) < cell.col + cell.colSpan)
            cells.resize(cell.col + cell.colSpan);
        for (int col = cell.col; col < cell.col + cell.colSpan; ++col)
            cells[col] = true;
    }
}

bool CGridLayout::PlaceControl(int row, int* col, int rowSpan, int colSpan, int* skipped, GridCell* cell)
{
    *skipped = 0;
    // Example with 4 columns: if cell (0,0) is held by a span from above and colSpan is 2, col
    // moves to 1 and skipped is 1. Cells 1 and 2 are taken, and col becomes 3.
    while (*col < m_cols && Intersects(GridCell{row, *col, rowSpan, colSpan}))
    {
        ++*col;
        ++*skipped;
    }
    // With colSpan 4 from column 1, 1 + 4 > 4 fails. *col and *skipped keep their moved values,
    // but nothing is taken.
    if (*col >= m_cols || *col + colSpan > m_cols)
        return false;
    *cell = GridCell{row, *col, rowSpan, colSpan};
    Take(*cell);
    *col += colSpan;
    return true;
}

std::vector<GridCell> CGridLayout::FillRow(int row, int fromCol)
{
    std::vector<GridCell> spacers;
    for (int col = fromCol; col < m_cols; ++col)
        if (TakeCell(row, col))
            spacers.push_back(GridCell{row, col, 1, 1});
    return spacers;
}

std::vector<GridCell> CGridLayout::FillRows(int fromRow)
{
    std::vector<GridCell> spacers;
    // Uses the declared row count m_rows, even when spans recorded more rows.
    for (int row = fromRow; row < m_rows; ++row)
    {
        std::vector<GridCell> more = FillRow(row, 0);
        spacers.insert(spacers.end(), more.begin(), more.end());
    }
    return spacers;
}

bool CGridLayout::TakeCell(int row, int col)
{
    if (IsTaken(row, col))
        return false;
    Take(GridCell{row, col, 1, 1});
    return true;
}
