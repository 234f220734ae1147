#pragma once
// Bounds on what a panel document may ask of the grid. Without them `row="100000" col="10000"` would ask for a
// billion spacer cells, a span below 1 would break the sizer and cell sizes would overflow pixel arithmetic.
// A value out of bounds is logged with its location and clamped.
class wxXmlNode;

// The sizer checks every new item against all earlier ones, so a full grid costs (rows × cols)² / 2 checks.
constexpr int kMaxGridRows = 64;
constexpr int kMaxGridCols = 64;
constexpr int kMinCellSize = 1;
constexpr int kMaxCellSize = 4096;
constexpr int kMaxSpan = 64;
// A title band may be empty, but no higher than a cell may be.
constexpr int kMinTitleHeight = 0;

// `value` when it lies in min..max; otherwise logs "Value %d of %s is out of range %d..%d, %d used at %s" and
// returns the nearer bound.
int ClampToLimit(int value, int min, int max, const wxXmlNode* element, const char* name);

inline int ClampSpan(int value, const wxXmlNode* element, const char* name)
{
    return ClampToLimit(value, 1, kMaxSpan, element, name);
}

inline int ClampCellSize(int value, const wxXmlNode* element, const char* name)
{
    return ClampToLimit(value, kMinCellSize, kMaxCellSize, element, name);
}

inline int ClampTitleHeight(int value, const wxXmlNode* element, const char* name)
{
    return ClampToLimit(value, kMinTitleHeight, kMaxCellSize, element, name);
}
