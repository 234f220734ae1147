#pragma once
// CNavigation: the button that switches the main window to another panel. It looks like a push button with an
// arrow pointing up or down under its label, shows the target panel's name when it has no label of its own, acts
// on release and is never locked. Operating it posts EVT_SHOW_PANEL with the target's name to the main window.
//
// Thread contract: as CButton.
#include "controls/button.h"

class CNavigation : public CButton
{
public:
    static const char* const kKind;  // "navigation"

    CNavigation(wxWindow* parent, CPanel* panel, CGroup* group);

    // The button's attributes, then the arrow images `up`, `down`, `up-select`, `down-select` and their fallbacks.
    void ApplyStyle(const wxXmlNode* entry) override;
    // The button's attributes, then `dir` and `panel`; the panel name is the label when there is none.
    void ReadAttributes(wxXmlNode* element) override;
    // The base children; a navigation button stays enabled without links.
    void ReadChildren(wxXmlNode* element) override;
    // The password plays no part: a navigation button is never locked.
    void UpdateLock() override {}
    void DrawBackground(wxDC& dc) override;
    // Label lines from the top of the body, each centred across the width.
    void DrawLabel(wxDC& dc) override;

    bool IsDown() const { return m_down; }
    const wxString& GetTargetPanel() const { return m_panelName; }
    // The arrow drawn now: by direction, the select variant in the select look.
    CBackground& GetArrow();

private:
    void OnAction(wxCommandEvent& event);
    void ApplyImageFallbacks();

    bool m_down = true;
    CBackground m_upImage;
    CBackground m_downImage;
    CBackground m_upSelectImage;
    CBackground m_downSelectImage;
    wxString m_panelName;
};
