#pragma once
// CInfo: an info indicator inside a control, in the band under its label: the value of its own links shown as
// text, as an LED image, or as a multi-channel VU meter (bars, peak markers and a label).
//
// A VU meter needs the device's value range. It is asked once, on a worker (CRangeQuery), never in the value
// callback: until the answer is there the range is 0..0 and no bar shows; then the levels are recomputed from the
// last value. A lost value clears levels, peaks and range, which is asked again with the next value.
//
// Thread contract: construction, Update, measuring, drawing and destruction on the GUI thread. The link callbacks
// run on whichever thread changed the value: they store plain data (text, levels, peaks) under the info's lock and
// refresh the control; images and caches change only on the GUI thread (Update).
#include <memory>
#include <mutex>
#include <vector>

#include <wx/bitmap.h>
#include <wx/object.h>
#include <wx/string.h>

#include "controls/indicator.h"
#include "controls/vu_meter.h"
#include "links/link_target.h"
#include "theme/background.h"

class CBaseCtrl;
class CFont;
class CImage;
class CLedStyle;
class CLinkSet;
class CRangeQuery;
class CVuStyle;
class wxXmlNode;

class CInfo : public wxObject, public CInfoIndicator, public CLinkTarget
{
public:
    enum Type
    {
        TYPE_NONE,
        TYPE_VU,
        TYPE_LED,
        TYPE_TEXT,
    };

    explicit CInfo(CBaseCtrl& control);
    ~CInfo() override;
    CInfo(const CInfo&) = delete;
    CInfo& operator=(const CInfo&) = delete;

    // Reads an `info` element: its type and the look of that type from the theme's info style, then its links.
    void Create(wxXmlNode* element);
    // Builds an info from an element and hands it to the control; nothing when the theme has no info style.
    static void Read(CBaseCtrl& control, wxXmlNode* element);

    bool IsText() const override { return m_type == TYPE_TEXT; }
    int PreferredWidth() const override;
    void SetAvailableHeight(int height) override;
    void Update() override;
    void Draw(wxDC& dc, const wxRect& cell) override;

    // Link callbacks. Any thread, under the link callback lock.
    void OnValue();
    void OnValueLost();

    int GetType() const { return m_type; }
    CLinkSet& GetLinkSet() const { return *m_links; }
    // Copies taken under the info's lock. Any thread.
    wxString GetText() const;
    std::vector<int> GetLevels() const;
    std::vector<int> GetPeaks() const;
    // Workers started to ask the device for the range (0 for other types). Any thread.
    int GetRangeQueryCount() const;

private:
    bool ReadVu(wxXmlNode* element);
    bool ReadLed(wxXmlNode* element);
    void MeasureLabel();
    void ValueOfVu(bool hasValue, const wxString& text);
    void TakeRange();
    int BarBandHeight() const;
    bool IsLabelShown() const;
    int ColumnWidth() const;
    void DrawText(wxDC& dc, const wxRect& cell);
    void DrawLed(wxDC& dc, const wxRect& cell);
    void DrawVu(wxDC& dc, const wxRect& cell);
    void DrawVuLabel(wxDC& dc, const wxRect& cell, int meterWidth);

    CBaseCtrl& m_control;
    int m_type = TYPE_NONE;
    std::unique_ptr<CLinkSet> m_links;
    std::unique_ptr<CRangeQuery> m_range;  // VU infos; goes before the link set it asks

    // The look, read once on the GUI thread.
    const CLedStyle* m_led = nullptr;  // LED infos
    const CFont* m_font = nullptr;     // text font, or the VU label font
    CBackground m_background;          // VU infos: the column background
    const CLedStyle* m_barLed = nullptr;
    const CLedStyle* m_peakLed = nullptr;
    const CImage* m_barImage = nullptr;
    const CImage* m_peakImage = nullptr;
    int m_borderTop = 0;  // of the background, read once so that callbacks need not touch it
    int m_borderBottom = 0;
    int m_labelPosition = 3;
    wxString m_label;
    int m_labelWidth = 0;
    int m_labelHeight = 0;

    mutable std::mutex m_lock;  // guards the fields below
    wxString m_text;            // the last value text (the shown text of text infos)
    bool m_hasValue = false;
    bool m_changed = false;     // LED infos: the image must be chosen again
    CVuMeter m_meter;
    int m_availableHeight = 0;

    // GUI thread.
    const CImage* m_image = nullptr;  // LED infos: the image of the value
    wxBitmap m_imageCache;
    wxBitmap m_peakCache;
};
