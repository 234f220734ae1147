// The thumb wheel as a window: mouse input posted as toolkit events, an in-process device simulator behind its
// links, a tiny theme of known sizes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>

#include "button_window_fixture.h"
#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/wheel.h"
#include "links_fixture.h"
#include "support/log_capture.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

namespace
{
using S = CButtonDrawState;

// GAIN reads "5.00" (two decimals); FREQ is on a log scale; NAME has no range.
const char kVariables[] =
    "GAIN 5.00 range=0;10 step=0.01\n"
    "FREQ 10 range=1;1000 step=1 logscale\n"
    "NAME \"abc\"\n";

// The wheel is 100 x 80. Its background "key" has a 10-pixel frame, so the active area is (10, 10)-(90, 70); with
// borders of 5 the wheel's area is (15, 15) 70 x 50. The ribs are grey, the slider green, the bezel absent.
const wxSize kSize(100, 80);
// Centre of the 100 x 80 wheel, used as press point and turn position.
const wxPoint kMiddle(50, 40);
// Frame 10 plus border 5 gives 15 on each side: 100 - 30 = 70 wide and 80 - 30 = 50 high.
const wxRect kWheelArea(15, 15, 70, 50);

// Writes a small theme into a file tree and loads it into the global style registry for one test;
// the destructor destroys the registry again.
class WheelTheme
{
public:
    WheelTheme()
    {
        // Blue 10 x 10 edge image: its size is the 10-pixel frame of the "key" background.
        m_dir.Png("key/edge.png", 10, 10, 0, 0, 255);
        Background("key",
                   "<m color=\"#808080\"/><l file=\"edge.png\"/><r file=\"edge.png\"/>"
                   "<t file=\"edge.png\"/><b file=\"edge.png\"/>");
        Background("rim", "<m color=\"#00ffff\"/>");
        Background("hatch", "<m color=\"#ff0000\"/>");
        Background("padlock", "<m color=\"#ff00ff\"/>");
        // Rib image 8 pixels wide, so the ribs' rotate offset repeats every 8 pixels.
        m_dir.Png("ribs/m.png", 8, 4, 60, 60, 60);
        Background("ribs", "<m file=\"m.png\"/>");
        // Slider drawn in pure green (0, 200, 0), the colour IsSlider looks for.
        m_dir.Png("leds/slider/s.png", 4, 4, 0, 200, 0);
        m_dir.Write("leds/slider/index.xml", "<led><image file=\"s.png\" value=\"slider\"/></led>");
        // Must come after every Background call, since m_backgrounds collects the names listed in
        // this index.
        m_dir.Write("index.xml", "<style>" + m_backgrounds +
                                     "<led id=\"slider\" folder=\"leds/slider\"/>"
                                     "<panel colwidth=\"100\" rowheight=\"80\"/><group height=\"20\"/>"
                                     "<lock background=\"padlock\"/><error background=\"hatch\"/>"
                                     "<button background=\"key\" background-hover=\"rim\"/>"
                                     "<wheel wheel=\"ribs\" borderLR=\"5\" borderTB=\"5\" slider=\"slider\"/>"
                                     "</style>");
        // Destroyed first so no registry from an earlier test survives into this one.
        CStyleRegistry::Destroy();
        CStyleRegistry::Create()->LoadStyleDirectory(CDir(wxString::FromUTF8(m_dir.Path())));
    }
    ~WheelTheme() { CStyleRegistry::Destroy(); }

private:
    // Writes one background's slot file and records its name for the theme index.
    void Background(const std::string& name, const std::string& slots)
    {
        m_dir.Write(name + "/index.xml", "<background>" + slots + "</background>");
        m_backgrounds += "<background name=\"" + name + "\"/>";
    }

    themetest::ThemeFiles m_dir;
    std::string m_backgrounds;
};

class WheelWindow : public testing::Test
{
protected:
    // Members are built in declaration order, so the log capture exists before the simulator,
    // theme and hosts start.
    WheelWindow() : m_device(kVariables), m_frame(new buttontest::HostFrame)
    {
        AllocateCommandIds();
        SetCurrentPassword("");
        // Records every write the device model receives as "name=value", guarded by m_writesLock
        // because Writes() reads the list from the test thread.
        m_listener = m_device.Model().AddListener([this](const std::string& name, const std::string& value) {
            std::lock_guard<std::mutex> guard(m_writesLock);
            m_writes.push_back(name + "=" + value);
        });
        auto hosts = linktest::ParseXml(linktest::HostsXml({{"A", m_device.Port()}}));
        m_hosts.Load(hosts.get());
        m_hosts.StartAll();
        // Wheels are made only after host A is connected, so their links can read values at once.
        EXPECT_TRUE(m_log.WaitFor("Host A connected !")) << m_log.Dump();
        m_frame->SetClientSize(wxSize(400, 300));
        m_frame->Show();
        EXPECT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    // The frame and its child wheels go before the host links are cleared, then the listener is
    // removed and the password reset for the next test.
    ~WheelWindow() override
    {
        delete m_frame;
        m_hosts.Clear();
        m_device.Model().RemoveListener(m_listener);
        SetCurrentPassword("");
    }

    // A wheel read from an element; waits until it shows its first value and knows its range.
    CWheel* Make(const std::string& element, bool waitForRange = true)
    {
        // The parsed element is kept in m_documents until the fixture is destroyed.
        m_documents.push_back(linktest::ParseXml(element));
        CWheel* wheel = new CWheel(m_frame, nullptr, nullptr);
        wheel->SetSize(kSize);
        wheel->ReadAttributes(m_documents.back().get());
        wheel->ReadChildren(m_documents.back().get());
        if (waitForRange)
        {
            // Waiting for the range as well as the value makes the step and clamp known before any
            // drag.
            EXPECT_TRUE(PumpUntil([&] { return !wheel->IsInError() && wheel->GetScale().HasRange(); })) << m_log.Dump();
        }
        return wheel;
    }

    // Builds a mouse event, posts it to the wheel and processes pending events, so its effect is
    // done when Post returns. A delta of 120 makes a rotation of 120 one notch.
    void Post(CWheel* wheel, wxEventType type, const wxPoint& at, bool leftDown, int rotation = 0)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(wheel);
        event.SetId(wheel->GetId());
        wxPostEvent(wheel, event);
        wxTheApp->ProcessPendingEvents();
    }
    void Enter(CWheel* w, const wxPoint& at, bool leftDown = false) { Post(w, wxEVT_ENTER_WINDOW, at, leftDown); }
    // (200, 40) lies right of the 100-pixel-wide wheel, with the button still held.
    void Leave(CWheel* w) { Post(w, wxEVT_LEAVE_WINDOW, wxPoint(200, 40), true); }
    void Down(CWheel* w, const wxPoint& at) { Post(w, wxEVT_LEFT_DOWN, at, true); }
    void Drag(CWheel* w, const wxPoint& at) { Post(w, wxEVT_MOTION, at, true); }
    void Up(CWheel* w, const wxPoint& at) { Post(w, wxEVT_LEFT_UP, at, false); }
    void Turn(CWheel* w, int rotation) { Post(w, wxEVT_MOUSEWHEEL, kMiddle, false, rotation); }
    // Enters, presses in the middle and drags by dx.
    void PressAndDrag(CWheel* wheel, int dx)
    {
        Enter(wheel, kMiddle);
        Down(wheel, kMiddle);
        Drag(wheel, kMiddle + wxPoint(dx, 0));
    }

    // Processes events, yields and sleeps 1 ms per pass; when the deadline passes the condition is
    // checked once more and its result returned.
    template <class Condition>
    bool PumpUntil(Condition condition, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return condition();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void PumpFor(int ms)
    {
        // The condition is never true, so this only pumps events for ms milliseconds.
        PumpUntil([] { return false; }, ms);
    }

    std::string DeviceValue(const std::string& name) { return m_device.Value(name); }
    std::vector<std::string> Writes()
    {
        std::lock_guard<std::mutex> guard(m_writesLock);
        // Returns a copy, so the caller reads it without holding the lock.
        return m_writes;
    }
    // The inner block ends the memory DC before ConvertToImage, so the bitmap is no longer
    // selected into it.
    static wxImage Paint(CWheel& wheel)
    {
        wxBitmap bitmap(kSize);
        {
            wxMemoryDC dc(bitmap);
            wheel.PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }
    static bool IsSlider(const wxImage& image, int x)
    {
        // Looks only at the middle row of the wheel area.
        const int y = kWheelArea.y + kWheelArea.height / 2;
        return image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 200 && image.GetBlue(x, y) == 0;
    }

    orvtest::LogCapture m_log;
    linktest::Simulator m_device;
    WheelTheme m_theme;
    CHostList m_hosts;
    buttontest::HostFrame* m_frame;

private:
    std::vector<std::unique_ptr<wxXmlNode>> m_documents;
    std::mutex m_writesLock;
    std::vector<std::string> m_writes;
    int m_listener = 0;
};

const char kGain[] = "<wheel><link host='A' variable='GAIN'/></wheel>";
const char kFreq[] = "<wheel><link host='A' variable='FREQ'/></wheel>";

// Drags count from the press point: +35 pixels is 3 steps of 0.1 giving 5.30, and going back to
// -35 gives 4.70 rather than a step from 5.30.
TEST_F(WheelWindow, DragsWriteWholeStepsFromThePressPointWithTheDevicesStep)
{
    CWheel* wheel = Make(kGain);
    EXPECT_DOUBLE_EQ(wheel->GetScale().GetStep(), 0.01);
    PressAndDrag(wheel, 35);
    EXPECT_TRUE(wheel->IsSliding());
    EXPECT_EQ(DeviceValue("GAIN"), "5.30");
    Drag(wheel, kMiddle + wxPoint(-35, 0));
    EXPECT_EQ(DeviceValue("GAIN"), "4.70");
    EXPECT_EQ(wheel->GetDrawState(), S::HOVER);
    EXPECT_EQ(m_frame->activity, 0);
    Up(wheel, kMiddle + wxPoint(-35, 0));
    EXPECT_FALSE(wheel->IsSliding());
    EXPECT_EQ(m_frame->activity, 1);  // the accepted drag is the operator's activity
    EXPECT_EQ(m_frame->unlock, 0);
    EXPECT_EQ(m_frame->other, 0);  // and never the button's action
    // The ribs (8 pixels wide) stay where the drag left them: -35 modulo 8.
    EXPECT_EQ(wheel->GetRotateOffset(), -3);
}

TEST_F(WheelWindow, TurnsMoveAtLeastOneStepLinearAndLog)
{
    CWheel* gain = Make(kGain);
    CWheel* freq = Make(kFreq);
    EXPECT_TRUE(freq->GetScale().IsLogScale());
    // One notch toward the user is -120: one increment of 0.1 down.
    Turn(gain, -120);
    EXPECT_EQ(DeviceValue("GAIN"), "4.90");
    Turn(freq, 120);
    EXPECT_EQ(DeviceValue("FREQ"), "11");
    // Each turn that writes counts as one activity.
    EXPECT_EQ(m_frame->activity, 2);
}

TEST_F(WheelWindow, ALogDragMultipliesPerStep)
{
    CWheel* freq = Make(kFreq);
    PressAndDrag(freq, 35);
    // 35 pixels is 3 steps; 12.3 is rounded to the step 1.
    EXPECT_EQ(DeviceValue("FREQ"), "12");  // 10 x 1.0715^3 = 12.3
    Drag(freq, kMiddle + wxPoint(-25, 0));
    EXPECT_EQ(DeviceValue("FREQ"), "9");  // 10 / 1.0715^2 = 8.7
}

// 15 pixels is one step; the element's 0.5 replaces the device's 0.01.
TEST_F(WheelWindow, TheElementsStepOverridesTheDevices)
{
    CWheel* wheel = Make("<wheel step='0.5'><link host='A' variable='GAIN'/></wheel>");
    PressAndDrag(wheel, 15);
    EXPECT_EQ(DeviceValue("GAIN"), "5.50");
}

// With outsidewindow false, leaving ends the slide and releases capture; entering with the button
// down resumes it against the first press point, so 38 pixels gives 3 steps, 5.30.
TEST_F(WheelWindow, LeavingStopsADragThatMayNotGoOutsideAndComingBackResumesIt)
{
    CWheel* wheel = Make("<wheel outsidewindow='false'><link host='A' variable='GAIN'/></wheel>");
    PressAndDrag(wheel, 20);
    EXPECT_EQ(DeviceValue("GAIN"), "5.20");
    Leave(wheel);
    EXPECT_FALSE(wheel->IsSliding());
    EXPECT_FALSE(wheel->HasCapture());
    Enter(wheel, kMiddle + wxPoint(38, 0), true);
    EXPECT_TRUE(wheel->IsSliding());
    Drag(wheel, kMiddle + wxPoint(38, 0));
    EXPECT_EQ(DeviceValue("GAIN"), "5.30");  // still counted from the first press point
}

TEST_F(WheelWindow, APressThatBeganElsewhereNeitherTurnsNorLights)
{
    if (!wxTheApp->IsActive())
        GTEST_SKIP() << "the application is not active on this display";
    CWheel* wheel = Make(kGain);
    Enter(wheel, kMiddle, true);
    // The button was down on entering, so the press started outside; CannotScroll holds until the
    // release.
    EXPECT_TRUE(wheel->CannotScroll());
    Drag(wheel, kMiddle + wxPoint(30, 0));
    EXPECT_EQ(wheel->GetDrawState(), S::NORMAL);
    Up(wheel, kMiddle + wxPoint(30, 0));
    EXPECT_FALSE(wheel->CannotScroll());
    EXPECT_EQ(DeviceValue("GAIN"), "5.00");
    EXPECT_EQ(m_frame->activity + m_frame->unlock, 0);
}

// While locked, drags and turns write nothing and the release asks to unlock once. After the
// password matches, UpdateLock unlocks and a drag writes and counts as activity with no further
// unlock request.
TEST_F(WheelWindow, ALockedWheelWritesNothingAndAsksToUnlockOnRelease)
{
    CWheel* wheel = Make("<wheel pwd='1234'><link host='A' variable='GAIN'/></wheel>");
    ASSERT_TRUE(wheel->IsLocked());
    PressAndDrag(wheel, 35);
    Turn(wheel, 120);
    EXPECT_FALSE(wheel->IsSliding());
    Up(wheel, kMiddle + wxPoint(35, 0));
    PumpFor(100);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(m_frame->unlock, 1);
    EXPECT_EQ(m_frame->activity, 0);

    SetCurrentPassword("1234");
    wheel->UpdateLock();
    ASSERT_FALSE(wheel->IsLocked());
    PressAndDrag(wheel, 35);
    EXPECT_EQ(DeviceValue("GAIN"), "5.30");
    Up(wheel, kMiddle + wxPoint(35, 0));
    EXPECT_EQ(m_frame->unlock, 1);
    EXPECT_EQ(m_frame->activity, 1);
}

TEST_F(WheelWindow, LockingEndsADrag)
{
    CWheel* wheel = Make("<wheel pwd='1234'><link host='A' variable='GAIN'/></wheel>");
    SetCurrentPassword("1234");
    wheel->UpdateLock();
    // The 15-pixel drag writes one step, 5.10, before the lock returns.
    PressAndDrag(wheel, 15);
    ASSERT_TRUE(wheel->IsSliding());
    SetCurrentPassword("");
    wheel->UpdateLock();
    EXPECT_FALSE(wheel->IsSliding());
    EXPECT_FALSE(wheel->HasCapture());
    // After the lock ends the drag this motion writes nothing, so GAIN stays 5.10.
    Drag(wheel, kMiddle + wxPoint(35, 0));
    EXPECT_EQ(DeviceValue("GAIN"), "5.10");
}

TEST_F(WheelWindow, LosingTheCaptureEndsTheDrag)
{
    CWheel* wheel = Make(kGain);
    PressAndDrag(wheel, 15);
    ASSERT_TRUE(wheel->IsSliding());
    EXPECT_TRUE(wheel->HasCapture());
    wxMouseCaptureLostEvent lost(wheel->GetId());
    lost.SetEventObject(wheel);
    // Processed directly rather than posted, as when the toolkit takes the capture away.
    wheel->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(wheel->IsSliding());
    Drag(wheel, kMiddle + wxPoint(45, 0));
    EXPECT_EQ(DeviceValue("GAIN"), "5.10");
    Up(wheel, kMiddle + wxPoint(45, 0));
    EXPECT_FALSE(wheel->HasCapture());
}

TEST_F(WheelWindow, TheSliderFollowsAChangeAtTheDevice)
{
    CWheel* wheel = Make(kGain);
    wxImage image = Paint(*wheel);
    // 5 of 0..10 is 35 of 70 pixels, so column 34 is the last green one.
    EXPECT_TRUE(IsSlider(image, kWheelArea.x + 34));  // 5 of 0..10: 35 of 70 pixels
    EXPECT_FALSE(IsSlider(image, kWheelArea.x + 36));
    int refreshes = 0;
    wheel->Bind(EVT_CONTROL_REFRESH, [&](wxCommandEvent& event) {
        ++refreshes;
        // Skip lets the wheel's own handling of the refresh run as well.
        event.Skip();
    });
    m_device.Model().Change("GAIN", "8.00");
    EXPECT_TRUE(PumpUntil([&] { return refreshes > 0; })) << "a value report refreshes the slider";
    image = Paint(*wheel);
    // 8 of 0..10 is 56 of 70 pixels: column 55 is green, 57 is not.
    EXPECT_TRUE(IsSlider(image, kWheelArea.x + 55));  // 8 of 0..10: 56 of 70 pixels
    EXPECT_FALSE(IsSlider(image, kWheelArea.x + 57));
}

TEST_F(WheelWindow, TheRangeIsAskedOnceOffTheGuiThread)
{
    CWheel* wheel = Make(kGain);
    for (int i = 0; i < 5; ++i)
    {
        m_device.Model().Change("GAIN", std::to_string(i) + ".00");
        Paint(*wheel);
        // Value changes, paints and turns repeat five times, yet the range is still expected to be
        // queried only once.
        Turn(wheel, 120);
    }
    PumpFor(50);
    EXPECT_EQ(wheel->GetRangeQueryCount(), 1);
}

TEST_F(WheelWindow, AVariableWithoutRangeMovesNothingAndIsAskedAgainAtMostOnceASecond)
{
    // No wait for a range, since NAME has none.
    CWheel* wheel = Make("<wheel><link host='A' variable='NAME'/></wheel>", false);
    EXPECT_TRUE(PumpUntil([&] { return !wheel->IsInError() && wheel->GetRangeQueryCount() == 1; }));
    // 100 ms is well under a second, so no second range query is due yet.
    PumpFor(100);
    Paint(*wheel);
    Turn(wheel, 120);  // "abc" is no number: nothing is written, not even an empty text
    PumpFor(100);
    EXPECT_EQ(wheel->GetRangeQueryCount(), 1);
    EXPECT_FALSE(wheel->GetScale().HasRange());
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(DeviceValue("NAME"), "abc");
}

TEST_F(WheelWindow, NothingIsDrawnWithoutRoom)
{
    CWheel* wheel = Make(kGain);
    // 20 x 20 is smaller than the 30 pixels taken by frame and borders on each axis, so the wheel
    // rectangle is empty.
    wheel->SetSize(wxSize(20, 20));
    EXPECT_TRUE(wheel->GetWheelRect().IsEmpty());
    wxBitmap bitmap(20, 20);
    wxMemoryDC dc(bitmap);
    wheel->PaintTo(dc);  // must not draw or build caches of negative size
}
}  // namespace
