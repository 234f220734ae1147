#pragma once
// CLed: an LED drawn inside a control: one image of a named LED style of the theme, chosen by the value of the
// LED's own links, at the style's position in the control (CBaseCtrl::DrawLeds).
//
// Thread contract: construction, Update, drawing and destruction on the GUI thread. The link callbacks run on
// whichever thread changed the value: they only store the value under the LED's lock and refresh the control; the
// image is chosen on the GUI thread (Update), because images and bitmaps belong to it.
#include <memory>
#include <mutex>

#include <wx/bitmap.h>
#include <wx/object.h>
#include <wx/string.h>

#include "controls/indicator.h"
#include "links/link_target.h"

class CBaseCtrl;
class CImage;
class CLedStyle;
class CLinkSet;
class wxXmlNode;

class CLed : public wxObject, public CLedIndicator, public CLinkTarget
{
public:
    static const char* const kDefaultId;  // "default"

    explicit CLed(CBaseCtrl& control);
    ~CLed() override;
    CLed(const CLed&) = delete;
    CLed& operator=(const CLed&) = delete;

    // Reads a `led` element: `id` names the LED style, then the links.
    void Create(wxXmlNode* element);
    // Builds an LED from an element and hands it to the control.
    static void Read(CBaseCtrl& control, wxXmlNode* element);

    void Update() override;
    wxSize GetImageSize() const override;
    wxPoint GetOffset() const override;
    void Draw(wxDC& dc, int x, int y) override;

    // Link callbacks. Any thread, under the link callback lock.
    void OnValue();
    void OnValueLost();

    const CLedStyle* GetStyle() const { return m_style; }
    CLinkSet& GetLinkSet() const { return *m_links; }

private:
    void Store(bool hasValue, const wxString& value);

    CBaseCtrl& m_control;
    const CLedStyle* m_style = nullptr;  // the registry's
    std::unique_ptr<CLinkSet> m_links;

    std::mutex m_lock;  // guards the three fields below
    wxString m_value;
    bool m_hasValue = false;
    bool m_changed = false;  // the image must be chosen again

    const CImage* m_image = nullptr;  // the style's image for the value; GUI thread
    wxBitmap m_cache;                 // GUI thread
};
