#include "ui/frame.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "platform/resources.h"
#include "storage/user_settings.h"
#include "theme/style_registry.h"
#include "ui/window_placement.h"

namespace
{
constexpr long kFrameStyle =
    wxMINIMIZE_BOX | wxSYSTEM_MENU | wxCLOSE_BOX | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE | wxCLIP_CHILDREN;
constexpr int kMsPerMinute = 60000;
constexpr size_t kPanelBuckets = 100;

// A picture compiled into the program, or an empty image when it is missing or does not decode.
CImage DecodeResource(const wxString& name)
{
    const CResourceBytes bytes = GetResourceBytes(name);
    if (bytes.size == 0)
        return CImage();
    wxMemoryInputStream stream(bytes.data, bytes.size);
    wxLogNull quiet;  // a picture that does not decode just leaves its logo empty
    return CImage(wxImage(stream, wxBITMAP_TYPE_ANY));
}
}  // namespace

const char* const CFrame::kCaption = "VARNEK Orvanta Panel";

void CFrame::CAutoLockTimer::Notify()
{
    wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, ID_LOCK);
    wxQueueEvent(m_owner, event.Clone());
}

int CFrame::CAutoLockTimer::s_msPerMinute = kMsPerMinute;

// The timer runs whenever something is unlocked and the delay is at least a minute, always from the full delay:
// a Reload keeps the password, so the new window's timer must start on its own.
void CFrame::CAutoLockTimer::Restart(int minutes)
{
    Stop();
    if (minutes > 0 && !GetCurrentPassword().empty())
        StartOnce(minutes * s_msPerMinute);
}

int CFrame::CAutoLockTimer::SetMinuteMs(int ms)
{
    const int previous = s_msPerMinute;
    s_msPerMinute = ms;
    return previous;
}

CFrame::CFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kFrameStyle, "frame"),
      m_autoLockTimer(this),
      m_panels(kPanelBuckets)
{
    AllocateCommandIds();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CStyleRegistry::Create();
    // The stored position is applied once the window has its size (PlaceWindow): a window placed before it knows
    // its size may open with its logo, the only way to its menu, beyond the edge of every display.
    m_stored = ReadStoredPosition();
    LoadSettings();
    SetIcons(GetProgramIcons());
    LoadLogos();
    BindCommands();
}

CFrame::~CFrame()
{
    ShutdownContent();
}

void CFrame::LoadLogos()
{
    m_largeLogo = DecodeResource("logo_31x29.png");
    m_smallLogo = DecodeResource("logo_19x17.png");
    if (m_smallLogo.IsOk())
        m_logoRect.SetSize(m_smallLogo.GetSize());
}

void CFrame::BindCommands()
{
    Bind(wxEVT_CLOSE_WINDOW, &CFrame::OnClose, this);
    Bind(EVT_SHOW_PANEL, &CFrame::OnShowPanel, this);
    Bind(wxEVT_PAINT, &CFrame::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});  // the paint covers everything
    Bind(wxEVT_LEFT_UP, &CFrame::OnLeftUp, this);
    Bind(wxEVT_LEFT_DOWN, &CFrame::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CFrame::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFrame::OnCaptureLost, this);
    BindMenuCommands();
}

wxPoint CFrame::ReadStoredPosition() const
{
    const wxPoint stored(ReadUserSetting(UserSetting::PosX), ReadUserSetting(UserSetting::PosY));
    return stored.x < 0 || stored.y < 0 ? wxPoint(-1, -1) : stored;
}

void CFrame::LoadSettings()
{
    m_autoLockMinutes = ReadUserSetting(UserSetting::AutoLock);
    m_autoLockTimer.Restart(m_autoLockMinutes);
    m_holdTime = ReadUserSetting(UserSetting::MaintainMs);
    if (CHostList* hosts = CHostList::Get())
        hosts->SetPollInterval(CHostList::PollIntervalForVuSpeed(ReadUserSetting(UserSetting::VuSpeed)));
}

void CFrame::SavePosition()
{
    const wxPoint stored = CWindowPlacement::ToStored(GetPosition());
    WriteUserSetting(UserSetting::PosX, stored.x);
    WriteUserSetting(UserSetting::PosY, stored.y);
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Flush();
}

// Places the sized window: the stored position when the logo is reachable there, else centred (see
// CWindowPlacement).
void CFrame::PlaceWindow()
{
    std::vector<wxRect> areas;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxDisplay display(i);
        areas.insert(display.IsPrimary() ? areas.begin() : areas.end(), display.GetClientArea());
    }
    Move(CWindowPlacement(areas).Place(m_stored, GetSize(), m_logoRect));
    m_placed = true;
}

CPanel* CFrame::FindPanel(const wxString& name) const
{
    const auto found = m_panels.find(name);
    return found == m_panels.end() ? nullptr : found->second.get();
}

CPanel* CFrame::GetVisiblePanel() const
{
    return m_visible;
}

// The window goes the toolkit's way (it is destroyed once this handler returns); the content goes now, while
// the hosts may still call into the controls.
void CFrame::OnClose(wxCloseEvent& event)
{
    if (EndDialogBeforeClose(event))
        return;
    event.Skip();
    ShutdownContent();
}

void CFrame::ShutdownContent()
{
    if (m_shutDown)
        return;  // the close handler ran it: the registry and host table may already belong to a newer window
    m_shutDown = true;
    m_autoLockTimer.Stop();
    EndDrag();
    // Only a window that was placed has a position worth keeping: one that failed to load must not overwrite it.
    if (m_placed && wxConfigBase::Get())
        SavePosition();
    // The host table is looked up each time: a failed start-up may have deleted it already.
    if (CHostList* hosts = CHostList::Get())
        hosts->StopAll();
    DestroyChildren();
    // The panels own their grid sizers: detach, never clear (clearing would delete the visible one).
    while (m_panelsSizer && m_panelsSizer->GetItemCount() > 0)
        m_panelsSizer->Detach(0);
    m_visible = nullptr;
    m_panels.clear();
    CStyleRegistry::Destroy();
    if (CHostList* hosts = CHostList::Get())
        hosts->Clear();
}

void CFrame::OnShowPanel(wxCommandEvent& event)
{
    ShowPanel(event.GetString());
}
