// The demo project in a main window, with the default theme and the simulated processor of its devices file: it
// opens without an error or a warning, every panel is reached by its navigation keys, and the wheels and meters
// get their values.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/navigation.h"
#include "controls/panel.h"
#include "controls/wheel.h"
#include "links_fixture.h"
#include "theme/built_themes.h"
#include "ui/frame.h"
#include "ui/frame_fixture.h"

namespace
{
const std::string kDemoDir = ORV_EXAMPLES_DIR "/demo";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DemoNavigation : public uitest::FrameFixture
{
protected:
    DemoNavigation() : m_device(ReadFile(kDemoDir + "/devices.conf"))
    {
        AllocateCommandIds();
        m_roots.reset();
        m_roots = std::make_unique<themetest::RootsForTest>(
            std::vector<std::pair<std::string, std::string>>{{"THEME", themetest::BuiltThemesPath()}});
    }
    ~DemoNavigation() override { DeleteFrame(); }

    // The demo as it is, but talking to this test's simulator.
    CFrame* OpenDemo()
    {
        const std::string index = std::regex_replace(ReadFile(kDemoDir + "/index.xml"), std::regex("port=\"3003\""),
                                                     "port=\"" + std::to_string(m_device.Port()) + "\"");
        CFrame* frame = LoadedFrame(Project("demo", index));
        EXPECT_NE(frame, nullptr) << m_log.Dump();
        return frame;
    }
    // The navigation key of the visible panel that leads in a direction; null when there is none.
    static CNavigation* Key(CFrame* frame, bool down)
    {
        for (CBaseCtrl* control : frame->GetVisiblePanel()->GetControls())
        {
            auto* navigation = dynamic_cast<CNavigation*>(control);
            if (navigation && navigation->IsDown() == down)
                return navigation;
        }
        return nullptr;
    }
    static void Press(CNavigation* key)
    {
        const wxSize size = key->GetClientSize();
        const wxPoint middle(size.x / 2, key->GetTopBand() + (size.y - key->GetTopBand()) / 2);
        for (wxEventType type : {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(middle);
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(key);
            key->GetEventHandler()->ProcessEvent(event);
        }
    }
    // Follows the keys of one direction from the visible panel to the last; the names of the panels shown.
    std::vector<std::string> Walk(CFrame* frame, bool down)
    {
        std::vector<std::string> shown{frame->GetVisiblePanel()->GetName().ToStdString()};
        while (CNavigation* key = Key(frame, down))
        {
            CPanel* target = frame->FindPanel(key->GetTargetPanel());
            EXPECT_NE(target, nullptr) << key->GetTargetPanel();
            if (!target || shown.size() > 5)
                break;
            Press(key);
            EXPECT_TRUE(Pump([&] { return frame->GetVisiblePanel() == target; })) << key->GetTargetPanel();
            shown.push_back(target->GetName().ToStdString());
        }
        return shown;
    }

    linktest::Simulator m_device;
};

TEST_F(DemoNavigation, OpensWithoutAMessageAndEveryPanelIsReachedDownAndBackUp)
{
    CFrame* frame = OpenDemo();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPanelCount(), 3u);
    EXPECT_EQ(Walk(frame, true), (std::vector<std::string>{"Processing", "Meters", "Tuning"}));
    EXPECT_EQ(Walk(frame, false), (std::vector<std::string>{"Tuning", "Meters", "Processing"}));
    EXPECT_TRUE(m_log.WaitFor("Host studio connected !")) << m_log.Dump();
    EXPECT_EQ(m_log.Count("", wxLOG_Error), 0) << m_log.Dump();
    EXPECT_EQ(m_log.Count("", wxLOG_Warning), 0) << m_log.Dump();
}

TEST_F(DemoNavigation, TheWheelsLearnTheirRangesAndScales)
{
    CFrame* frame = OpenDemo();
    ASSERT_NE(frame, nullptr);
    std::vector<CWheel*> wheels;
    for (CBaseCtrl* control : frame->FindPanel("Tuning")->GetControls())
    {
        if (auto* wheel = dynamic_cast<CWheel*>(control))
            wheels.push_back(wheel);
    }
    ASSERT_EQ(wheels.size(), 5u);
    EXPECT_TRUE(Pump([&] {
        return std::all_of(wheels.begin(), wheels.end(), [](CWheel* w) { return w->GetScale().HasRange(); });
    })) << m_log.Dump();
    int logScales = 0;
    for (CWheel* wheel : wheels)
        logScales += wheel->GetScale().IsLogScale() ? 1 : 0;
    EXPECT_EQ(logScales, 3);

    // The input gain shows "0.0 dB"; a turn over its wheel writes the number alone, one device step up.
    CWheel* input = wheels.front();
    const wxSize size = input->GetClientSize();
    wxMouseEvent turn(wxEVT_MOUSEWHEEL);
    turn.SetPosition(wxPoint(size.x / 2, size.y * 3 / 4));
    turn.m_wheelRotation = 120;
    turn.m_wheelDelta = 120;
    turn.SetEventObject(input);
    input->GetEventHandler()->ProcessEvent(turn);
    EXPECT_EQ(m_device.Value("GAIN_IN"), "0.5");
}
}  // namespace
