#pragma once
// CPanel: one page of the application, a grid of equal cells filled row by row with controls and titled groups.
// The panel is a plain object, not a window: its controls are child windows of the main window, placed by the
// panel's grid-bag sizer, which the panel owns (the main window only borrows it while the panel is shown).
//
// Thread contract: GUI thread only.
#include <memory>
#include <vector>

#include <wx/string.h>

class CBaseCtrl;
class CGridLayout;
struct GridCell;
class CGroup;
class CLinkSet;
class wxGridBagSizer;
class wxWindow;
class wxXmlNode;

class CPanel
{
public:
    // The panel's controls become children of `window`, which should be a CControlHost.
    explicit CPanel(wxWindow* window);
    ~CPanel();
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    // Lays out a `panel` element of the application document into the grid: style defaults, attributes, the
    // measuring pass when rows or columns are not given, links, the placement of every row, spacers.
    void Load(wxXmlNode* element);

    const wxString& GetName() const { return m_name; }
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    int GetColWidth() const { return m_colWidth; }
    int GetRowHeight() const { return m_rowHeight; }
    wxGridBagSizer* GetSizer() const { return m_sizer; }
    const std::vector<CBaseCtrl*>& GetControls() const { return m_controls; }

    // Every control's lock state follows the current password.
    void UpdateLocks();
    // The window background was composed again (another size): the groups render their title bars anew.
    void ForgetTitleBars();

    // The window the panel's controls are children of.
    wxWindow* GetWindow() const { return m_window; }
    const std::vector<std::unique_ptr<CGroup>>& GetGroups() const { return m_groups; }
    CLinkSet& GetLinkSet() const { return *m_links; }
    // An indicator child this build can not show was skipped: one info line per panel load says so.
    void NoteSkippedIndicator(const wxXmlNode* element);

private:
    friend class CBaseCtrl;  // controls join and leave the list themselves
    friend class CGroup;     // groups join the list of the panel that owns them

    void ApplyStyle();
    void ReadAttributes(const wxXmlNode* element);
    // Measuring pass: rows and columns from the row elements, building each control once to learn its spans.
    void Measure(wxXmlNode* element);
    int MeasureChildren(wxXmlNode* parent);
    int MeasureControl(wxXmlNode* element);
    // Placement pass.
    void PlaceRows(wxXmlNode* element);
    void PlaceRow(wxXmlNode* row, int rowNumber);
    // False when the element is neither a group nor a control kind (the caller adds its own message).
    bool PlaceChild(wxXmlNode* element, int row, int& col, CGroup* group);
    void PlaceGroup(wxXmlNode* element, int row, int& col);
    void PlaceControl(wxXmlNode* element, int row, int& col, CGroup* group);
    void PlaceUnavailable(wxXmlNode* element, int row, int& col);
    void AddSpacers(const std::vector<GridCell>& cells, int width, int height);

    wxWindow* m_window;
    wxString m_name;
    int m_rows = 0;
    int m_cols = 0;
    int m_colWidth = 100;
    int m_rowHeight = 100;
    wxGridBagSizer* m_sizer = nullptr;  // owned; deleted with the panel unless a window still holds it
    std::vector<std::unique_ptr<CGroup>> m_groups;
    std::vector<CBaseCtrl*> m_controls;  // not owned: child windows of m_window
    std::unique_ptr<CLinkSet> m_links;
    bool m_skippedIndicatorNoted = false;
    std::unique_ptr<CGridLayout> m_grid;  // the cells taken, while the panel is laid out
};
