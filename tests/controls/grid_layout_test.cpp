#include "controls/grid_layout.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

std::ostream& operator<<(std::ostream& out, const GridCell& cell)
{
    // Lets gtest print a cell in failure messages as "(row,col rowSpan x colSpan)", for example
    // "(1,2 1x1)".
    return out << "(" << cell.row << "," << cell.col << " " << cell.rowSpan << "x" << cell.colSpan << ")";
}

namespace
{
// One control of a row: its spans, and where it should land (col -1: it does not fit), with the cells it passed
// over because controls of earlier rows hold them.
struct Step
{
    // Grid row of the control and its spans; a change of row resets the column counter in the
    // test.
    int row, rowSpan, colSpan;
    // An expectedCol of -1 means PlaceControl must return false; expectedSkipped is compared even
    // then.
    int expectedCol, expectedSkipped;
};

struct RowCase
{
    const char* name;
    int rows, cols;
    std::vector<Step> steps;
};

class GridPlacement : public testing::TestWithParam<RowCase>
{
};

// Walks the steps the way the panel walks its rows: the column counter starts at 0 in each new row.
TEST_P(GridPlacement, ControlsLandInTheExpectedCells)
{
    // Each case uses a fresh layout, so no case sees cells held by another.
    const RowCase& c = GetParam();
    CGridLayout grid(c.rows, c.cols);
    int row = -1;
    int col = 0;
    for (const Step& step : c.steps)
    {
        if (step.row != row)
        {
            row = step.row;
            col = 0;
        }
        // Starts at -1 so that a PlaceControl that never writes it fails the skipped check.
        int skipped = -1;
        GridCell cell;
        // The column counter is passed by pointer, so the next step of the same row starts after
        // this control. In the case with single cells, the columns go 0, 1, 2.
        const bool fits = grid.PlaceControl(row, &col, step.rowSpan, step.colSpan, &skipped, &cell);
        SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(row) + ", spans " + std::to_string(step.rowSpan) +
                     "x" + std::to_string(step.colSpan));
        EXPECT_EQ(fits, step.expectedCol >= 0);
        EXPECT_EQ(skipped, step.expectedSkipped);
        if (fits)
        {
            // Only the column comes from the layout; the row and the spans must come back as
            // given.
            EXPECT_EQ(cell, (GridCell{row, step.expectedCol, step.rowSpan, step.colSpan}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridPlacement,
    testing::Values(RowCase{"single cells fill a row", 1, 3, {{0, 1, 1, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 2, 0}}},
                    RowCase{"a fourth control does not fit three columns",
                            1,
                            3,
                            {{0, 1, 1, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 2, 0}, {0, 1, 1, -1, 0}}},
                    RowCase{"column spans move the counter on", 1, 4, {{0, 1, 2, 0, 0}, {0, 1, 2, 2, 0}}},
                    RowCase{"a span larger than what is left does not fit", 1, 3, {{0, 1, 2, 0, 0}, {0, 1, 2, -1, 0}}},
                    RowCase{"two-row control at column 1 pushes the next row's second control to column 2",
                            2,
                            4,
                            {{0, 1, 1, 0, 0}, {0, 2, 1, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 2, 1}, {1, 1, 1, 3, 0}}},
                    RowCase{"a wide control of the next row moves past a two-row control",
                            2,
                            4,
                            {{0, 2, 1, 0, 0}, {1, 1, 2, 1, 1}}},
                    RowCase{"a control that only overlaps later cells moves until it is clear",
                            2,
                            3,
                            {{0, 1, 1, 0, 0}, {0, 2, 1, 1, 0}, {1, 1, 2, -1, 2}}},
                    RowCase{"a skip to the end of the row leaves no room",
                            2,
                            2,
                            {{0, 1, 1, 0, 0}, {0, 2, 1, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, -1, 1}}}),
    [](const testing::TestParamInfo<RowCase>& info) { return "case" + std::to_string(info.index); });

TEST(GridSpacers, FillRowSkipsCellsHeldByMultiRowControls)
{
    // The 2x2 control at column 1 holds columns 1 and 2 of rows 0 and 1.
    CGridLayout grid(2, 4);
    int col = 1;
    int skipped = 0;
    GridCell cell;
    ASSERT_TRUE(grid.PlaceControl(0, &col, 2, 2, &skipped, &cell));
    // Row 0 continues from the counter the placement left (3), so only column 3 gets a spacer. Row
    // 1 gets spacers at 0 and 3 around the held cells.
    EXPECT_EQ(grid.FillRow(0, col), (std::vector<GridCell>{{0, 3, 1, 1}}));
    EXPECT_EQ(grid.FillRow(1, 0), (std::vector<GridCell>{{1, 0, 1, 1}, {1, 3, 1, 1}}));
}

TEST(GridSpacers, FillRowsCoversEveryDeclaredRowNotGiven)
{
    CGridLayout grid(3, 2);
    int col = 0;
    int skipped = 0;
    GridCell cell;
    ASSERT_TRUE(grid.PlaceControl(0, &col, 2, 1, &skipped, &cell));
    // Row 0 is filled by the 2-row control at column 0 only in that column, so the spacers are
    // (1,1), (2,0) and (2,1). Starting at 3, past the last declared row, gives nothing.
    EXPECT_EQ(grid.FillRows(1), (std::vector<GridCell>{{1, 1, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}}));
    EXPECT_TRUE(grid.FillRows(3).empty());
}

TEST(GridSpacers, TakeCellRefusesACellThatIsTaken)
{
    CGridLayout grid(2, 2);
    // The first claim of a free cell succeeds; a second claim of the same cell is refused and
    // leaves it taken.
    EXPECT_TRUE(grid.TakeCell(1, 0));
    EXPECT_FALSE(grid.TakeCell(1, 0));
    EXPECT_TRUE(grid.IsTaken(1, 0));
    EXPECT_FALSE(grid.IsTaken(1, 1));
}
}  // namespace
