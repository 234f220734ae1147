#include "controls/grid_layout.h"

namespace
{
bool Overlap(const GridCell& a, const GridCell& b)
{
    return a.row < b.row + b.rowSpan && b.row < a.row + a.rowSpan && a.col < b.col + b.colSpan &&
           b.col < a.col + a.colSpan;
}
}  // namespace

bool CGridLayout::Intersects(const GridCell& cell) const
{
    for (const GridCell& taken : m_taken)
        if (Overlap(taken, cell))
            return true;
    return false;
}

bool CGridLayout::IsTaken(int row, int col) const
{
    return Intersects(GridCell{row, col, 1, 1});
}

bool CGridLayout::PlaceControl(int row, int* col, int rowSpan, int colSpan, int* skipped, GridCell* cell)
{
    *skipped = 0;
    while (*col < m_cols && Intersects(GridCell{row, *col, rowSpan, colSpan}))
    {
        ++*col;
        ++*skipped;
    }
    if (*col >= m_cols || *col + colSpan > m_cols)
        return false;
    *cell = GridCell{row, *col, rowSpan, colSpan};
    m_taken.push_back(*cell);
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
    m_taken.push_back(GridCell{row, col, 1, 1});
    return true;
}
