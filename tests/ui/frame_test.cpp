// The main window once a project is open: its panels and hosts, panel switches, size, place, drag, settings,
// the auto-lock timer and the end of its content.
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/gbsizer.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "theme/style_registry.h"
#include "ui/frame.h"
#include "ui/frame_fixture.h"

namespace
{
// Only Main and Second become panels. The unnamed panel, the second Main and the unknown tag are
// each logged and skipped. Host Dev comes from the hosts block and host Old from the deprecated
// single host tag.
const char kTwoPanels[] =
    "<application title='Studio'>"
    "<hosts><host alias='Dev' host='127.0.0.1' port='1'/></hosts>"
    "<panel name='Main'/>"
    "<panel/>"
    "<panel name='Second'/>"
    "<panel name='Main'/>"
    "<bogus/>"
    "<host alias='Old' host='127.0.0.1' port='1'/>"
    "</application>";

class FrameTest : public uitest::FrameFixture
{
protected:
    // Uses EXPECT rather than ASSERT because the helper returns a value; each caller asserts on
    // the result itself.
    CFrame* Load()
    {
        CFrame* frame = LoadedFrame(Project("Studio", kTwoPanels));
        EXPECT_NE(frame, nullptr) << m_log.Dump();
        return frame;
    }

    // Shows the frame at a size with room for every region of its skin, and waits until it is on screen.
    CFrame* Shown()
    {
        CFrame* frame = Load();
        // A 300 x 200 panel gives a 360 x 232 window (borders 50 + 10 across, 20 + 12 down).
        frame->ResizeToPanel(wxSize(300, 200));
        frame->Show();
        // The window may reach the screen only after events are processed, hence the pump.
        EXPECT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
        return frame;
    }

    // Delivers the event synchronously, with the point in the frame's client coordinates.
    static void Mouse(CFrame* frame, wxEventType type, const wxPoint& point)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
};
}  // namespace

TEST_F(FrameTest, PanelsAreKeptByNameAndTheFirstIsShown)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    // Two panels: the unnamed one and the duplicate Main are not counted.
    EXPECT_EQ(frame->GetPanelCount(), 2u);
    ASSERT_NE(frame->FindPanel("Main"), nullptr);
    ASSERT_NE(frame->FindPanel("Second"), nullptr);
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("Main"));
    EXPECT_EQ(m_log.Count("Error Panel with no name at ", wxLOG_Error), 1) << m_log.Dump();
    EXPECT_EQ(m_log.Count("Error Panel Main already exist at ", wxLOG_Error), 1) << m_log.Dump();
    EXPECT_EQ(m_log.Count("Unexpected tag bogus at ", wxLOG_Error), 1) << m_log.Dump();
    EXPECT_EQ(m_log.Count("tag host is deprecated, please use 'hosts' at ", wxLOG_Warning), 1) << m_log.Dump();
}

TEST_F(FrameTest, HostsOfBothFormsAreLoadedAndClearedWithTheContent)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(CHostList::Get()->FindHost("Dev"), nullptr);
    EXPECT_NE(CHostList::Get()->FindHost("Old"), nullptr);
    // Shutting down the content drops the hosts of both forms, the style registry and every panel.
    frame->ShutdownContent();
    EXPECT_EQ(CHostList::Get()->FindHost("Dev"), nullptr);
    EXPECT_EQ(CStyleRegistry::Get(), nullptr);
    EXPECT_EQ(frame->GetPanelCount(), 0u);
}

TEST_F(FrameTest, ShowPanelSwitchesAndKeepsTheVisibleOneForAnUnknownName)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    frame->ShowPanel("Second");
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("Second"));
    // An unknown name is logged as an error and leaves Second visible.
    frame->ShowPanel("Nope");
    EXPECT_EQ(m_log.Count("Panel Nope not found", wxLOG_Error), 1) << m_log.Dump();
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("Second"));
    // A navigation control queues the request with the panel's name.
    wxCommandEvent request(EVT_SHOW_PANEL);
    request.SetString("Main");
    // wxQueueEvent takes ownership of the heap clone. The request is handled only when events are
    // processed, so the check runs inside Pump.
    wxQueueEvent(frame, request.Clone());
    EXPECT_TRUE(Pump([&] { return frame->GetVisiblePanel() == frame->FindPanel("Main"); }));
}

TEST_F(FrameTest, TheWindowFitsAroundTheVisiblePanelsControls)
{
    CFrame* frame = LoadedFrame(
        Project("Grid",
                "<application>"
                "<panel name='Main' row='1' col='2' colwidth='120' rowheight='90'><row><status/><status/></row>"
                "</panel>"
                "<panel name='Second' row='1' col='1' colwidth='100' rowheight='100'><row><status/></row>"
                "</panel></application>"));
    ASSERT_NE(frame, nullptr) << m_log.Dump();
    const std::vector<CBaseCtrl*> main = frame->FindPanel("Main")->GetControls();
    const std::vector<CBaseCtrl*> second = frame->FindPanel("Second")->GetControls();
    ASSERT_EQ(main.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    // Panel 240 x 90 inside the skin's borders (50 + 10 across, 20 + 12 down); the grid starts at (50, 20).
    EXPECT_EQ(frame->GetSize(), wxSize(300, 122));
    EXPECT_EQ(main[0]->GetRect(), wxRect(50, 20, 120, 90));
    // The second column starts one column width further: 50 + 120 = 170.
    EXPECT_EQ(main[1]->GetRect(), wxRect(170, 20, 120, 90));
    EXPECT_TRUE(main[0]->IsShown());
    // Controls of the hidden panel are hidden as well.
    EXPECT_FALSE(second[0]->IsShown());

    frame->ShowPanel("Second");
    // A 100 x 100 panel: 100 + 60 = 160 across and 100 + 32 = 132 down. Its control sits at the
    // same grid origin.
    EXPECT_EQ(frame->GetSize(), wxSize(160, 132));
    EXPECT_EQ(second[0]->GetRect(), wxRect(50, 20, 100, 100));
    EXPECT_TRUE(second[0]->IsShown());
    EXPECT_FALSE(main[0]->IsShown());
    EXPECT_FALSE(main[1]->IsShown());
}

TEST_F(FrameTest, ResizeToPanelFitsTheSkinAroundThePanel)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    frame->ResizeToPanel(wxSize(300, 200));
    // 300 + 60 = 360 and 200 + 32 = 232.
    EXPECT_EQ(frame->GetSize(), wxSize(360, 232));
    EXPECT_FALSE(frame->IsSmallLogo());
    EXPECT_EQ(frame->GetLogoRect(), wxRect(6, 105, 31, 29));
    // The grid starts right of the wider of logo and left border, below the top border.
    EXPECT_EQ(frame->GetGridOrigin(), wxPoint(50, 20));
    // A panel 10 pixels high switches the frame to the small logo.
    frame->ResizeToPanel(wxSize(300, 10));
    EXPECT_TRUE(frame->IsSmallLogo());
    EXPECT_EQ(frame->GetLogoRect().GetSize(), wxSize(19, 17));
}

TEST_F(FrameTest, PaintShowsTheSkinAndTheLogo)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    frame->ResizeToPanel(wxSize(300, 200));
    // The bitmap is filled red first, so any pixel Draw does not paint stays red.
    wxBitmap bitmap(frame->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        frame->Draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto rgb = [&](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // x 355 falls in the 10-pixel right border, which spans 350..359 of the 360-wide window.
    EXPECT_EQ(rgb(355, 100), wxColour(40, 40, 48));  // right border
    EXPECT_EQ(rgb(2, 2), wxColour(40, 40, 48));      // top-left corner, above the logo
    // A point inside the panel area, which spans x 50..349 and y 20..219.
    EXPECT_EQ(rgb(200, 100), wxColour(0x20, 0x20, 0x28));
    // The large logo at (6, 105) covers its rectangle with its own picture.
    int logoPixels = 0;
    // Counts pixels of the logo rectangle that differ from the border colour. More than half of 31
    // x 29 = 899, so at least 450, must differ.
    for (int y = 105; y < 105 + 29; ++y)
        for (int x = 6; x < 6 + 31; ++x)
            logoPixels += rgb(x, y) != wxColour(40, 40, 48);
    EXPECT_GT(logoPixels, 31 * 29 / 2);
}

TEST_F(FrameTest, PaintWithoutSkinLeavesNothingOfThePreviousPicture)
{
    // Replaces the theme's index with a style that has only a panel entry, so there is no skin to
    // draw.
    m_files.Xml("themes/varnek/index.xml", "<style><panel/></style>");
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    frame->ResizeToPanel(wxSize(300, 200));
    wxBitmap bitmap(frame->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        frame->Draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    int red = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            red += image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    // Draw must cover the whole client area even without a skin, so no red pixel may remain.
    EXPECT_EQ(red, 0);
}

TEST_F(FrameTest, DragStartsOnlyOnTheBorder)
{
    CFrame* frame = Shown();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetClientSize(), wxSize(360, 232));
    struct Press
    {
        const char* where;
        wxPoint point;
        bool drags;
    };
    // Against the 360 x 232 window: (355, 100) is in the right border, (200, 5) in the top border
    // and (5, 228) in the bottom-left corner. The middle (200, 100) and the logo point (10, 110)
    // must not start a drag.
    for (const Press& press :
         {Press{"middle", {200, 100}, false}, Press{"logo", {10, 110}, false}, Press{"right border", {355, 100}, true},
          Press{"top border", {200, 5}, true}, Press{"bottom-left corner", {5, 228}, true}})
    {
        SCOPED_TRACE(press.where);
        Mouse(frame, wxEVT_LEFT_DOWN, press.point);
        EXPECT_EQ(frame->IsDragging(), press.drags);
        // Releasing the button always ends the drag, whether or not one started.
        Mouse(frame, wxEVT_LEFT_UP, press.point);
        EXPECT_FALSE(frame->IsDragging());
    }
}

TEST_F(FrameTest, ADragMovesTheWindowByTheMouseAndLosingTheMouseEndsIt)
{
    CFrame* frame = Shown();
    ASSERT_NE(frame, nullptr);
    frame->Move(200, 150);
    const wxPoint start = frame->GetPosition();
    Mouse(frame, wxEVT_LEFT_DOWN, {355, 100});
    ASSERT_TRUE(frame->IsDragging());
    Mouse(frame, wxEVT_MOTION, {365, 90});
    // The window follows the mouse delta: (365, 90) - (355, 100) = (+10, -10).
    EXPECT_EQ(frame->GetPosition(), start + wxPoint(10, -10));
    // Losing the mouse capture must end the drag, so later motion leaves the window where it is.
    wxMouseCaptureLostEvent lost(frame->GetId());
    lost.SetEventObject(frame);
    frame->ProcessWindowEvent(lost);
    EXPECT_FALSE(frame->IsDragging());
    const wxPoint after = frame->GetPosition();
    Mouse(frame, wxEVT_MOTION, {300, 50});
    EXPECT_EQ(frame->GetPosition(), after);
}

TEST_F(FrameTest, StoredPositionIsRestoredOnceTheWindowHasItsSize)
{
    SetSetting("posx", 100);
    SetSetting("posy", 80);
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    // The stored corner is applied after loading has given the window its size.
    EXPECT_EQ(frame->GetPosition(), wxPoint(100, 80));
}

TEST_F(FrameTest, AWindowWhoseLogoWouldBeOffEveryDisplayOpensCentred)
{
    // At 50000 the logo lies on no display, so the window is centred on the primary display's
    // client area found below.
    SetSetting("posx", 50000);
    SetSetting("posy", 50000);
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    wxRect primary;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
    {
        if (wxDisplay(i).IsPrimary())
            primary = wxDisplay(i).GetClientArea();
    }
    const wxSize size = frame->GetSize();
    EXPECT_EQ(frame->GetPosition(),
              wxPoint(primary.x + (primary.width - size.x) / 2, primary.y + (primary.height - size.y) / 2));
}

TEST_F(FrameTest, APositionAtTheLeftEdgeIsStoredAsNone)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    frame->Move(0, 50);
    frame->SavePosition();
    // An x of 0 is stored as -1 (none); the y of 50 is kept as it is.
    EXPECT_EQ(GetSetting("posx"), -1);
    EXPECT_EQ(GetSetting("posy"), 50);
    frame->Move(120, 60);
    DeleteFrame();  // closing saves the position
    EXPECT_EQ(GetSetting("posx"), 120);
    EXPECT_EQ(GetSetting("posy"), 60);
}

TEST_F(FrameTest, AWindowThatFailedToLoadKeepsTheStoredPosition)
{
    SetSetting("posx", 100);
    SetSetting("posy", 80);
    CFrame* frame = NewFrame();
    EXPECT_FALSE(frame->LoadApplication(wxString::FromUTF8(InContainer("Nowhere"))));
    // Moving to (0, 0) would store -1 if saved. The unchanged settings show that a window which
    // failed to load saves nothing on closing.
    frame->Move(0, 0);
    DeleteFrame();
    EXPECT_EQ(GetSetting("posx"), 100);
    EXPECT_EQ(GetSetting("posy"), 80);
}

TEST_F(FrameTest, SettingsAreReadAtConstructionAndAgainOnRequest)
{
    SetSetting("autolock", 3);
    SetSetting("maintain_ms", 250);
    CFrame* frame = NewFrame();
    // The autolock setting is in minutes; maintain_ms becomes the hold time in milliseconds.
    EXPECT_EQ(frame->GetAutoLockMinutes(), 3);
    EXPECT_EQ(frame->GetHoldTime(), 250);
    // While unlocked, loading again restarts the timer in full with the new delay; a delay of 0 stops it.
    SetCurrentPassword("1");
    SetSetting("autolock", 2);
    frame->LoadSettings();
    EXPECT_TRUE(frame->GetAutoLockTimer().IsRunning());
    // The interval is in milliseconds: 2 minutes = 120000.
    EXPECT_EQ(frame->GetAutoLockTimer().GetInterval(), 2 * 60000);
    SetSetting("autolock", 0);
    frame->LoadSettings();
    EXPECT_FALSE(frame->GetAutoLockTimer().IsRunning());
    SetCurrentPassword(wxString());
}

TEST_F(FrameTest, ActivityRestartsTheAutoLockTimerOnlyWhileUnlocked)
{
    SetSetting("autolock", 4);
    CFrame* frame = NewFrame();
    wxCommandEvent activity(wxEVT_COMMAND_BUTTON_CLICKED, ID_ACTIVITY);
    frame->ProcessWindowEvent(activity);
    // Activity while locked leaves the timer stopped.
    EXPECT_FALSE(frame->GetAutoLockTimer().IsRunning());
    SetCurrentPassword("1");
    // A short interval lets the restart show as the interval returning to the full 4 minutes.
    frame->GetAutoLockTimer().StartOnce(1000);
    frame->ProcessWindowEvent(activity);
    EXPECT_TRUE(frame->GetAutoLockTimer().IsRunning());
    EXPECT_EQ(frame->GetAutoLockTimer().GetInterval(), 4 * 60000);
    SetCurrentPassword(wxString());
}

TEST_F(FrameTest, TheAutoLockTimerQueuesALockForItsWindow)
{
    CFrame* frame = NewFrame();
    int locks = 0;
    frame->Bind(
        wxEVT_COMMAND_BUTTON_CLICKED,
        [&](wxCommandEvent& event) {
            ++locks;
            // Skip lets the frame's own lock handler run as well.
            event.Skip();
        },
        ID_LOCK);
    frame->GetAutoLockTimer().Notify();
    EXPECT_EQ(locks, 0);  // queued, not handled on the spot
    EXPECT_TRUE(Pump([&] { return locks == 1; }));
}

TEST_F(FrameTest, ShutdownIsHarmlessTwiceAndAfterTheHostTableIsGone)
{
    CFrame* frame = Load();
    ASSERT_NE(frame, nullptr);
    m_hosts.reset();  // as the failed start-up does before the unshown window goes
    // The second call must find nothing left to release and do no harm.
    frame->ShutdownContent();
    frame->ShutdownContent();
    DeleteFrame();
    EXPECT_EQ(CStyleRegistry::Get(), nullptr);
}

// A closed window is deleted only when the toolkit is idle; a window made in between keeps its registry and hosts.
TEST_F(FrameTest, AClosedWindowLeavesTheNextWindowsContentAlone)
{
    CFrame* closed = Load();
    ASSERT_NE(closed, nullptr);
    // The fixture no longer owns the closing window, so it will not delete it a second time.
    m_frame = nullptr;
    bool gone = false;
    closed->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        gone = gone || event.GetEventObject() == closed;
        event.Skip();
    });
    // Close(true) only schedules the destruction. The next window is loaded before the old one is
    // actually destroyed.
    closed->Close(true);
    CFrame* next = Load();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(Pump([&] { return gone; }));
    // The old window's destruction must not clear the registry or hosts that the new window has
    // created.
    EXPECT_NE(CStyleRegistry::Get(), nullptr);
    EXPECT_NE(CHostList::Get()->FindHost("Dev"), nullptr);
    EXPECT_EQ(next->GetPanelCount(), 2u);
}
