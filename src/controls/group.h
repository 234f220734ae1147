#pragma once
// CGroup: a titled run of cells in one row of a panel. It is not a window: each control of the group draws its
// slice of the group's title bar in its top band. The bar is rendered once, on first use, into a cached bitmap.
// The panel owns its groups.
//
// Thread contract: GUI thread only.
#include <memory>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "links/link_target.h"
#include "theme/background.h"

class CFont;
class CLinkSet;
class CPanel;
class wxDC;
class wxXmlNode;

class CGroup : public CLinkTarget
{
public:
    // Title bar height when the `group` entry gives none that converts.
    static constexpr int kDefaultTitleHeight = 30;

    // Joins the panel's group list (the panel owns the group from then on).
    CGroup(CPanel* panel, int row, int firstColumn);
    ~CGroup() override;
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    // The `group` style entry: title height, background and font. A null entry reads nothing.
    void ApplyStyle(const wxXmlNode* entry);
    // The group element: its `title` and its links.
    void ReadElement(wxXmlNode* element);
    // The column just after the group's last cell, set once its children are placed.
    void SetEndColumn(int column) { m_endColumn = column; }

    // Hands the next cell's slice of the title bar to a control.
    int TakeSlice() { return m_sliceCounter++; }
    // A cell of the group's run is taken by a control of an earlier row: its slice is passed over.
    void SkipSlice() { ++m_sliceCounter; }

    CPanel* GetPanel() const { return m_panel; }
    const wxString& GetTitle() const { return m_title; }
    int GetTitleHeight() const { return m_titleHeight; }
    int GetRow() const { return m_row; }
    int GetFirstColumn() const { return m_firstColumn; }
    int GetEndColumn() const { return m_endColumn; }
    int GetSliceCount() const { return m_sliceCounter; }
    CLinkSet& GetLinkSet() const { return *m_links; }
    // (run of cells × colwidth + 6, title height): the bar spills 6 pixels past its last cell.
    wxSize GetTitleBarSize() const;

    // Draws the title bar with its left edge at x (a control passes minus its slice's offset), y = 0.
    void DrawTitleBar(wxDC& dc, int x);
    // Drops the cached bar, so that the next use renders it again (the window background changed).
    void ForgetTitleBar() { m_complete = false; }

private:
    void RenderTitleBar(const wxSize& size);
    // False when the window background could not be drawn yet.
    bool DrawWindowBackgroundInto(wxDC& dc, const wxSize& size);
    void DrawTitleText(wxDC& dc, wxCoord& titleWidth) const;

    CPanel* m_panel;
    wxString m_title;
    int m_titleHeight = 0;
    CFont* m_font = nullptr;  // not owned (the style registry's)
    CBackground m_background;
    wxBitmap m_header;        // the rendered bar; invalid until first drawn
    bool m_complete = false;  // the bar holds the window background and can be reused
    bool m_notReadyReported = false;
    std::unique_ptr<CLinkSet> m_links;
    int m_row;
    int m_firstColumn;
    int m_endColumn;
    int m_sliceCounter = 0;
};
