// Reload deletes the main window and builds a new one from the same source while the hosts keep delivering: the
// old window's hosts must be stopped before its controls go, and nothing of it may be touched afterwards (run
// this under AddressSanitizer too).
#include <string>

#include "controls/base_ctrl.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "links_fixture.h"
#include "ui/frame.h"
#include "ui/frame_fixture.h"

namespace
{
constexpr int kVariables = 200;

std::string Variables()
{
    std::string text;
    for (int i = 0; i < kVariables; ++i)
        text += "V" + std::to_string(i) + " 0\n";
    return text;
}

devicesim::ServerOptions Flooding()
{
    devicesim::ServerOptions options;
    options.floodRate = 5000;
    return options;
}

// 200 statuses, each linked to its own variable of host A.
std::string Application(int port)
{
    std::string xml = "<application>" + linktest::HostsXml({{"A", port}}) +
                      "<panel name='Main' row='10' col='20' colwidth='20' rowheight='20'>";
    for (int row = 0; row < 10; ++row)
    {
        xml += "<row>";
        for (int col = 0; col < 20; ++col)
            xml += "<status host='A'><link variable='V" + std::to_string(row * 20 + col) + "'/></status>";
        xml += "</row>";
    }
    return xml + "</panel></application>";
}

class FrameReload : public uitest::FrameFixture
{
protected:
    ~FrameReload() override { DeleteFrame(); }  // before the device goes

    linktest::Simulator m_device{Variables(), Flooding()};
};
}  // namespace

TEST_F(FrameReload, TwentyReloadsWhileTheDeviceFloodsLeaveNothingBehind)
{
    const std::string project = Project("Flood", Application(m_device.Port()));
    for (int reload = 0; reload < 20; ++reload)
    {
        SCOPED_TRACE(reload);
        CFrame* frame = LoadedFrame(project);  // deletes the previous window first, as Reload does
        ASSERT_NE(frame, nullptr) << m_log.Dump();
        const std::vector<CBaseCtrl*>& controls = frame->FindPanel("Main")->GetControls();
        ASSERT_EQ(controls.size(), static_cast<size_t>(kVariables));
        // Values arrive and are painted while the window is alive.
        ASSERT_TRUE(Pump([&] { return !controls.front()->IsInError() && !controls.back()->IsInError(); }))
            << m_log.Dump();
    }
    DeleteFrame();
    EXPECT_EQ(CHostList::Get()->FindHost("A"), nullptr);
    EXPECT_GT(m_device.Server().FloodCount(), 0u);
}
