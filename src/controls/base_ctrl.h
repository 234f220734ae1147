#pragma once
// CBaseCtrl: the common base of every panel control (button, navigation, status, wheel). A control is a child
// window of the main window, placed in a cell run of its panel's grid, painted entirely by itself: the part of the
// window background behind it, its own background, its group's title bar slice, its label, its indicators and the
// lock and error overlays. It owns its link set and its indicators.
//
// Construction order of a control kind: the kind's constructor builds this part (which joins the panel's control
// list and takes a slice of its group's title bar), then applies its style entry (ApplyStyleOf); the panel loader
// then calls ReadAttributes, ReadChildren and places it. The control leaves the panel's list when it is destroyed.
//
// Thread contract: GUI thread, except where an operation says otherwise. Link callbacks (OnLinkValue,
// OnLinkError) run on host threads; they may only change state guarded by the control's lock or atomics and
// request a refresh (Refresh is safe from any thread: off the GUI thread it queues at most one refresh event).
#include <atomic>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/thread.h>

#include "links/link_target.h"
#include "theme/background.h"
#include "theme/font.h"

class CControlHost;
class CGroup;
class CInfoIndicator;
class CLedIndicator;
class CLinkSet;
class CPanel;
class wxXmlNode;

// The event a control queues to itself when a refresh is requested off the GUI thread; its integer is the erase
// flag.
wxDECLARE_EVENT(EVT_CONTROL_REFRESH, wxCommandEvent);

class CBaseCtrl : public wxPanel, public CLinkTarget
{
public:
    // Pixels between info indicators laid out at their preferred widths, unless the style or element says else.
    static constexpr int kDefaultInfoSpacing = 5;

    // `panel` and `group` may be null (the measuring pass builds controls without them). The parent should be a
    // CControlHost: it supplies the window background and the grid origin.
    CBaseCtrl(wxWindow* parent, CPanel* panel, CGroup* group);
    ~CBaseCtrl() override;
    CBaseCtrl(const CBaseCtrl&) = delete;
    CBaseCtrl& operator=(const CBaseCtrl&) = delete;

    // --- virtual operations, in the order the control kinds know them ---

    // Reads the kind's style entry, then the global entries `lock`, `error` and `group`. A null entry (the kind
    // has no entry in the theme) reads nothing.
    virtual void ApplyStyle(const wxXmlNode* entry);
    // Spans, info spacing and password; updates the lock; sizes the window to its cells when it is on a panel.
    virtual void ReadAttributes(wxXmlNode* element);
    // Link callbacks. Any thread, under the link callback lock.
    virtual void OnLinkValue();
    virtual void OnLinkError();
    // The control's links, then its `led` and `info` children; gives the infos their band height.
    virtual void ReadChildren(wxXmlNode* element);
    virtual int GetRowSpan() const;
    virtual int GetColSpan() const;
    // Store and refresh when changed. SetError: any thread.
    virtual void SetError(bool error);
    virtual void SetLocked(bool locked);
    // Locked exactly when the control has a password that differs from the current password.
    virtual void UpdateLock();
    // The paint steps, called in this order by the paint handler.
    virtual void DrawGroupSlice(wxDC& dc);
    virtual void DrawBackground(wxDC& dc);
    virtual void DrawLabel(wxDC& dc);
    virtual void DrawInfos(wxDC& dc);
    virtual void DrawLeds(wxDC& dc);
    virtual void DrawLockOverlay(wxDC& dc);
    virtual void DrawErrorOverlay(wxDC& dc);
    virtual void SelectLabelFont(wxDC& dc);

    // Called on the GUI thread after a control's paint handler has put its picture on the window (measuring tools:
    // the time from a device's change to the screen). Unset (null), painting only tests the pointer.
    using PaintedHook = void (*)(CBaseCtrl& control);
    static void SetPaintedHook(PaintedHook hook) { s_paintedHook = hook; }

    // Runs the seven paint steps into a device context of the client size (the paint handler's buffer, or a
    // memory device context).
    void PaintTo(wxDC& dc);
    // Lets every indicator apply what its link callbacks stored; PaintTo does it first.
    void UpdateIndicators();

    // The ordinary refresh on the GUI thread. Any other thread: the rectangle is dropped (one warning per run) and
    // one refresh event is queued unless one is already pending; erase requests accumulate until it is handled.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // --- state read by the control kinds, the frame and tests ---
    CPanel* GetPanel() const { return m_panel; }
    CGroup* GetGroup() const { return m_group; }
    CLinkSet& GetLinkSet() const { return *m_links; }
    int GetTopBand() const { return m_topBand; }
    int GetSliceIndex() const { return m_sliceIndex; }
    int GetGridRow() const { return m_gridRow; }
    int GetGridColumn() const { return m_gridColumn; }
    int GetInfoSpacing() const { return m_infoSpacing; }
    int GetLabelHeight() const { return m_labelHeight; }
    const wxString& GetPassword() const { return m_password; }
    bool IsLocked() const { return m_locked.load(std::memory_order_acquire); }  // any thread
    bool IsInError() const { return m_error.load(std::memory_order_acquire); }  // any thread
    bool HasInfos() const { return !m_infos.empty(); }
    size_t GetInfoCount() const { return m_infos.size(); }
    CInfoIndicator* GetInfo(size_t index) const { return m_infos.at(index).get(); }
    const CBackground& GetBackground() const { return m_background; }
    const CBackground& GetLockOverlay() const { return m_lockOverlay; }
    const CBackground& GetErrorOverlay() const { return m_errorOverlay; }
    CFont* GetLabelFont() const { return m_font; }
    CFont* GetSmallFont() const { return m_smallFont; }
    // A copy of the label lines, taken under the control's lock. Any thread.
    wxArrayString GetLabelLines() const;
    // The window this control lives in, as a host; null when the parent is not one.
    CControlHost* GetControlHost() const;

    // Called by the panel loader once the control has found its cells. A control in a group shows the slice of
    // the title bar above its first cell, however many cells earlier controls of the group span or skip.
    void SetGridCell(int row, int column);
    // Indicators built from the `info` and `led` children (or by tests); the control owns them.
    void AddInfo(std::unique_ptr<CInfoIndicator> info);
    void AddLed(std::unique_ptr<CLedIndicator> led);
    // A refresh event is queued and not yet handled. Any thread.
    bool IsRefreshPending() const { return m_refreshPending.load(std::memory_order_acquire); }

protected:
    // Looks the kind's entry up in the theme and applies it; the kind's constructor calls it.
    void ApplyStyleOf(const wxString& kind);
    // Replaces the label lines under the control's lock. Any thread.
    void SetLabelLines(const wxArrayString& lines);
    // Sums the heights of the label lines in the label font (the small font with infos).
    void MeasureLabel();
    // Draws the part of the window background that lies behind this control into a (w x h) area at (0, 0).
    void DrawWindowBackground(wxDC& dc, int width, int height);
    // Draws an overlay over the body (the content rectangle below the top band when there is a background).
    void DrawOverlay(wxDC& dc, CBackground& overlay);
    // The content rectangle of the control's background for a size; the whole size without a background.
    wxRect ContentRect(int width, int height) const;

    wxCriticalSection& GetLock() const { return m_lock; }
    // Waits for a link callback in progress and lets no other start. Done when the window is told it is being
    // destroyed (Destroy, or its parent going), before the first destructor runs.
    void StopLinkCallbacks();

    CBackground m_background;      // the kind's look; the kinds with per-state looks keep theirs beside it
    CFont* m_font = nullptr;       // not owned (the style registry's)
    CFont* m_smallFont = nullptr;  // not owned
    int m_topBand = 0;

private:
    friend class CPanel;  // a panel that goes first detaches its controls

    void OnPaint(wxPaintEvent& event);
    void OnControlRefresh(wxCommandEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    void ReadStyleAttributes(const wxXmlNode* entry);
    void ReadGlobalEntries();
    void ReadIndicatorChildren(wxXmlNode* element);
    void GiveInfosTheirHeight();
    void LayOutInfoCells(const wxRect& band, std::vector<wxRect>& cells) const;
    void DetachFromPanel();
    // The parent's background colour, which fills the buffer before anything is drawn.
    wxColour ParentColour();

    static PaintedHook s_paintedHook;

    CPanel* m_panel;
    CGroup* m_group;
    mutable wxCriticalSection m_lock;  // guards m_labelLines
    wxArrayString m_labelLines;
    int m_labelHeight = 0;
    std::vector<std::unique_ptr<CInfoIndicator>> m_infos;
    std::vector<std::unique_ptr<CLedIndicator>> m_leds;
    wxString m_password;
    std::atomic<bool> m_locked{false};
    CBackground m_lockOverlay;
    std::atomic<bool> m_error{true};
    CBackground m_errorOverlay;
    std::unique_ptr<CLinkSet> m_links;
    int m_rowSpan = 1;
    int m_colSpan = 1;
    int m_sliceIndex = 0;
    int m_gridRow = 0;
    int m_gridColumn = 0;
    int m_infoSpacing = kDefaultInfoSpacing;
    std::atomic<bool> m_refreshPending{false};  // a refresh event is queued; cleared by its handler first
    std::atomic<bool> m_pendingErase{false};    // or of the erase flags of the queued requests
    wxColour m_parentDefaultColour;              // the toolkit's default for the parent, once looked up
};
