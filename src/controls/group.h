#pragma once
// CGroup: a titled run of cells in one row of a panel. Placeholder until the grid layout lands.
class CGroup
{
};
