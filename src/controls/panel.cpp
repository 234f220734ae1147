#include "controls/panel.h"

#include <wx/gbsizer.h>
#include <wx/xml/xml.h>

#include <wx/log.h>
#include "controls/group.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "storage/xml_helpers.h"

// Placeholder until the grid layout lands: a panel with its name and an empty grid.
CPanel::CPanel(wxWindow* window) : m_window(window), m_sizer(new wxGridBagSizer(0, 0)) {}

// The main window detaches the sizer before it deletes a panel; the controls are gone or detach themselves.
CPanel::~CPanel()
{
    delete m_sizer;
}

void CPanel::Load(wxXmlNode* element)
{
    m_name = element->GetAttribute("name");
}

void CPanel::UpdateLocks() {}

void CPanel::NoteSkippedIndicator(const wxXmlNode* element)
{
    if (m_skippedIndicatorNoted)
        return;
    m_skippedIndicatorNoted = true;
    wxLogInfo("Indicator %s is not available in this build, skipped in panel '%s' at %s", element->GetName(), m_name,
              NodeLocation(element));
}
