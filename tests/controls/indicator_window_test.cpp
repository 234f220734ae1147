// LEDs and infos inside real controls, linked to an in-process device simulator: what they paint for the device's
// values, after the values are lost, and how VU meters get their range from a slow device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/control_host.h"
#include "controls/info.h"
#include "controls/status.h"
#include "links/host_list.h"
#include "links_fixture.h"
#include "support/log_capture.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

namespace
{
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// The theme's pictures, each a solid colour of a known size.
constexpr Rgb kOn{220, 0, 0};        // lamp image for "1", 6 x 4
constexpr Rgb kOff{0, 0, 220};       // lamp image for "0"
constexpr Rgb kOther{120, 120, 120}; // lamp image for any other value
constexpr Rgb kBar{0, 220, 0};       // VU bar segment, 4 x 2
constexpr Rgb kPeak{250, 200, 0};    // VU peak marker, 4 x 1
constexpr Rgb kTrough{10, 10, 10};   // VU column middle, inside a 1-pixel border
constexpr int kLampX = 2, kLampY = 3;
// Every control is 100 x 62 and has no background or label: its info band is the whole control, and a VU
// column's bars stand in 60 pixels above y = 61.
const wxSize kControlSize(100, 62);
constexpr int kBarBottom = 61;

const char kVariables[] =
    "LAMP 0\n"
    "TXT hello\n"
    "VUL -12;-20 range=-60;0 channels=2 vu\n"
    "VUP -3;-8 range=-60;0 channels=2 peak=VUL\n"
    "PVL -30;-30 range=-60;0 channels=2 vu poll\n"
    "PVP -6;-6 range=-60;0 channels=2 peak=PVL poll\n";

class HostFrame : public wxFrame, public CControlHost
{
public:
    HostFrame() : wxFrame(nullptr, wxID_ANY, "indicators") { SetBackgroundColour(*wxBLACK); }
    int GetHoldTime() const override { return 500; }
    CBackground& GetWindowBackground() override { return m_background; }
    wxPoint GetGridOrigin() const override { return wxPoint(0, 0); }

private:
    CBackground m_background;
};

class IndicatorWindowTest : public testing::Test
{
protected:
    explicit IndicatorWindowTest(devicesim::ServerOptions options = devicesim::ServerOptions())
        : m_device(kVariables, options), m_frame(new HostFrame)
    {
        AllocateCommandIds();
        WriteTheme();
        auto hosts = linktest::ParseXml(linktest::HostsXml({{"A", m_device.Port()}}));
        m_hosts.Load(hosts.get());
    }
    // The controls and their links go first, then the hosts, the theme and the device.
    ~IndicatorWindowTest() override
    {
        delete m_frame;
        m_hosts.Clear();
        CStyleRegistry::Destroy();
    }

    void WriteTheme()
    {
        m_files.Png("lamp/on.png", 6, 4, kOn.r, kOn.g, kOn.b);
        m_files.Png("lamp/off.png", 6, 4, kOff.r, kOff.g, kOff.b);
        m_files.Png("lamp/other.png", 6, 4, kOther.r, kOther.g, kOther.b);
        m_files.Xml("lamp/index.xml", "<led><image file='on.png' value='1'/><image file='off.png' value='0'/>"
                                      "<image file='other.png' value=''/></led>");
        m_files.Png("bar/bar.png", 4, 2, kBar.r, kBar.g, kBar.b);
        m_files.Xml("bar/index.xml", "<led><image file='bar.png' value='vu'/></led>");
        m_files.Png("peak/peak.png", 4, 1, kPeak.r, kPeak.g, kPeak.b);
        m_files.Xml("peak/index.xml", "<led><image file='peak.png' value='peak'/></led>");
        m_files.Xml("trough/index.xml", "<background><tl color='#202020'/><t color='#202020'/><tr color='#202020'/>"
                                        "<l color='#202020'/><m color='#0a0a0a'/><r color='#202020'/>"
                                        "<bl color='#202020'/><b color='#202020'/><br color='#202020'/></background>");
        m_files.Xml("index.xml",
                    "<style><background name='trough'/><font name='small' size='9' color='#ffffff'/>"
                    "<led id='default' folder='lamp' posx='2' posy='3'/>"
                    "<info><text font='small'/><led id='default' folder='lamp'/>"
                    "<vu background='trough' label-font='small'><led id='vu' folder='bar'/>"
                    "<led id='peak' folder='peak'/></vu></info>"
                    "<status/></style>");
        CStyleRegistry::Destroy();
        CStyleRegistry::Create()->LoadStyleDirectory(m_files.Dir());
    }

    // A status control with the given children (their links name host A).
    CBaseCtrl* Make(const std::string& children)
    {
        m_documents.push_back(linktest::ParseXml("<status>" + children + "</status>"));
        wxXmlNode* node = m_documents.back().get();
        EXPECT_NE(node, nullptr) << children;
        auto* control = new CStatus(m_frame, nullptr, nullptr);
        control->SetSize(kControlSize);
        control->ReadAttributes(node);
        control->ReadChildren(node);
        return control;
    }
    static CInfo& InfoOf(CBaseCtrl* control) { return *dynamic_cast<CInfo*>(control->GetInfo(0)); }

    void Connect()
    {
        m_hosts.StartAll();
        ASSERT_TRUE(m_log.WaitFor("Host A connected !", std::chrono::seconds(10))) << m_log.Dump();
    }

    // The control painted as the paint handler would.
    static wxImage Paint(CBaseCtrl& control)
    {
        wxBitmap bitmap(kControlSize.x, kControlSize.y, 24);
        {
            wxMemoryDC dc(bitmap);
            control.PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }
    // Handles pending events and repaints the control until its picture passes the check.
    bool PaintsUntil(CBaseCtrl& control, const std::function<bool(const wxImage&)>& check, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            wxTheApp->ProcessPendingEvents();
            const bool passed = check(Paint(control));
            if (passed || std::chrono::steady_clock::now() >= deadline)
                return passed;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static Rgb At(const wxImage& image, int x, int y)
    {
        return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }
    static int CountOf(const wxImage& image, const Rgb& colour)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += At(image, x, y) == colour ? 1 : 0;
        return count;
    }
    // Pixels of text: near white, as antialiased glyphs are only partly.
    static int TextPixels(const wxImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += image.GetRed(x, y) > 160 && image.GetGreen(x, y) > 160 && image.GetBlue(x, y) > 160;
        return count;
    }
    // Height of the bar in the pixel column x: from the bar bottom up to its highest bar pixel, 0 without one.
    static int BarHeight(const wxImage& image, int x)
    {
        for (int y = 0; y < kBarBottom; ++y)
            if (At(image, x, y) == kBar)
                return kBarBottom - y;
        return 0;
    }
    // The height a peak marker stands for: the bar bottom minus the marker's bottom.
    static int PeakHeight(const wxImage& image, int x)
    {
        for (int y = 0; y < kBarBottom; ++y)
            if (At(image, x, y) == kPeak)
                return kBarBottom - y - 1;
        return 0;
    }

    orvtest::LogCapture m_log;
    themetest::ThemeFiles m_files;
    linktest::Simulator m_device;
    CHostList m_hosts;
    HostFrame* m_frame;
    std::vector<std::unique_ptr<wxXmlNode>> m_documents;
};

// The lamp of a control and a lamp info beside it, for a sequence of device values.
TEST_F(IndicatorWindowTest, LampsShowTheImageOfTheDeviceValueAndNothingOnceItIsLost)
{
    CBaseCtrl* control =
        Make("<led><link host='A' variable='LAMP'/></led><info type='led'><link host='A' variable='LAMP'/></info>");
    // The lamp info is the only info: a 6-pixel cell centred in the band, the image centred in it.
    const wxPoint lamp(kLampX + 1, kLampY + 1);
    const wxPoint info((kControlSize.x - 6) / 2 + 2, (kControlSize.y - 4) / 2 + 1);
    Connect();
    const std::vector<std::pair<const char*, Rgb>> steps = {{"0", kOff}, {"1", kOn}, {"7", kOther}, {"0", kOff}};
    for (const auto& [value, colour] : steps)
    {
        m_device.Model().Change("LAMP", value);
        const Rgb expected = colour;
        EXPECT_TRUE(PaintsUntil(*control, [&](const wxImage& image) {
            return At(image, lamp.x, lamp.y) == expected && At(image, info.x, info.y) == expected;
        })) << value;
    }
    m_device.Kill();
    EXPECT_TRUE(PaintsUntil(*control, [&](const wxImage& image) {
        return CountOf(image, kOff) == 0 && CountOf(image, kOn) == 0 && CountOf(image, kOther) == 0;
    })) << "lamps still lit after the value was lost\n" << m_log.Dump();
}

TEST_F(IndicatorWindowTest, TextInfoShowsTheValueAndNothingOnceItIsLost)
{
    CBaseCtrl* control = Make("<info type='text'><link host='A' variable='TXT'/></info>");
    Connect();
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) { return TextPixels(image) > 10; }));
    EXPECT_EQ(InfoOf(control).GetText(), "hello");
    m_device.Model().Change("TXT", "changed");
    EXPECT_TRUE(PaintsUntil(*control, [&](const wxImage&) { return InfoOf(control).GetText() == "changed"; }));
    m_device.Kill();
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) { return TextPixels(image) == 0; }))
        << m_log.Dump();
    EXPECT_EQ(InfoOf(control).GetText(), "");
}

// Two channels of levels and peaks in 60 pixels for -60..0 dB: -12 and -20 give 48 and 40, -3 and -8 give 57 and
// 52. Columns are 6 pixels (a 4-pixel bar in a 1-pixel border) one pixel apart, the meter of 13 pixels centred in
// the band: the bars start at x = 44 and x = 51.
TEST_F(IndicatorWindowTest, VuBarsAndPeaksStandAtTheirHeightsAndGoWithTheValue)
{
    CBaseCtrl* control =
        Make("<info type='vu'><link host='A' variable='VUL'/><link host='A' variable='VUP'/></info>");
    Connect();
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) {
        return BarHeight(image, 45) == 48 && BarHeight(image, 52) == 40 && PeakHeight(image, 45) == 57 &&
               PeakHeight(image, 52) == 52;
    })) << m_log.Dump();
    const wxImage image = Paint(*control);
    EXPECT_EQ(At(image, 43, 30), (Rgb{32, 32, 32})) << "the column's left border";
    EXPECT_EQ(At(image, 44, 5), kTrough) << "the channel above the peak";
    EXPECT_EQ(BarHeight(image, 47), 48);
    EXPECT_EQ(BarHeight(image, 48), 0) << "the column's right border";
    EXPECT_EQ(InfoOf(control).GetRangeQueryCount(), 1);

    m_device.Model().Change("VUL", "0;-60;-30");
    m_device.Model().Change("VUP", "0");
    // Three columns: the meter of 20 pixels starts at x = 40; the bars at 41, 48 and 55; one peak.
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) {
        return BarHeight(image, 42) == 60 && BarHeight(image, 49) == 0 && BarHeight(image, 56) == 30 &&
               PeakHeight(image, 42) == 60 && PeakHeight(image, 49) == 0 && PeakHeight(image, 56) == 0;
    })) << m_log.Dump();

    // More peaks than levels: one column, one marker, nothing beside the meter.
    m_device.Model().Change("VUL", "-30");
    m_device.Model().Change("VUP", "-3;-8;-9");
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) {
        return BarHeight(image, 49) == 30 && PeakHeight(image, 49) == 57 && CountOf(image, kPeak) == 4;
    })) << m_log.Dump();

    m_device.Kill();
    EXPECT_TRUE(PaintsUntil(*control, [](const wxImage& image) {
        return CountOf(image, kBar) == 0 && CountOf(image, kPeak) == 0 && CountOf(image, kTrough) == 0;
    })) << "a meter of a device that is gone";
    EXPECT_TRUE(InfoOf(control).GetPeaks().empty());
}

struct LabelCase
{
    const char* position;  // label-position; the theme's default corner is bottom right
    bool left, top;
};

class VuLabel : public IndicatorWindowTest, public testing::WithParamInterface<LabelCase>
{
};

// The label sits beside the meter in its corner of the cell: the meter moves right of a left label, a right label
// follows the meter; top labels start at the cell's top, bottom ones end at its bottom.
TEST_P(VuLabel, SitsInItsCornerBesideTheMeter)
{
    const LabelCase& c = GetParam();
    std::string attributes = "label='In'";
    if (*c.position)
        attributes += std::string(" label-position='") + c.position + "'";
    CBaseCtrl* control = Make("<info type='vu' " + attributes +
                              "><link host='A' variable='VUL'/><link host='A' variable='VUP'/></info>");
    Connect();
    ASSERT_TRUE(PaintsUntil(*control, [](const wxImage& image) { return CountOf(image, kBar) > 0; }));
    const int width = control->GetInfo(0)->PreferredWidth();
    const int meter = 13;
    const int labelWidth = width - meter - 1;
    ASSERT_GT(labelWidth, 0);
    const int cell = (kControlSize.x - width) / 2;
    const int first = c.left ? cell + 1 + labelWidth : cell;
    const wxImage image = Paint(*control);
    const Rgb border{32, 32, 32};
    EXPECT_EQ(At(image, first, 30), border);
    EXPECT_NE(At(image, first - 1, 30), border);
    EXPECT_EQ(At(image, first + meter - 1, 30), border);
    // Where the label's pixels are.
    int textLeft = kControlSize.x, textRight = -1, textTop = kControlSize.y, textBottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 160 && image.GetGreen(x, y) > 160 && image.GetBlue(x, y) > 160)
            {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
                textTop = std::min(textTop, y);
                textBottom = std::max(textBottom, y);
            }
    ASSERT_GE(textRight, 0) << "no label drawn";
    if (c.left)
        EXPECT_LT(textRight, first);
    else
        EXPECT_GT(textLeft, first + meter - 1);
    if (c.top)
        EXPECT_LT(textBottom, kControlSize.y / 2);
    else
        EXPECT_GT(textTop, kControlSize.y / 2);
}

INSTANTIATE_TEST_SUITE_P(Positions, VuLabel,
                         testing::Values(LabelCase{"tl", true, true}, LabelCase{"TopRight", false, true},
                                         LabelCase{"bl", true, false}, LabelCase{"br", false, false},
                                         LabelCase{"middle", false, false}, LabelCase{"", false, false}),
                         [](const testing::TestParamInfo<LabelCase>& info) {
                             return std::string(*info.param.position ? info.param.position : "Default");
                         });

// A device that answers every command 200 ms late: the meters still ask for their range once each, off the
// threads that read the device, and nothing times out while a plain text info keeps following its value.
class SlowDeviceTest : public IndicatorWindowTest
{
protected:
    static devicesim::ServerOptions Slow()
    {
        devicesim::ServerOptions options;
        options.answerDelayMs = 200;
        return options;
    }
    SlowDeviceTest() : IndicatorWindowTest(Slow()) { m_hosts.SetPollInterval(100); }
};

TEST_F(SlowDeviceTest, SubscribedAndPolledMetersAskOnceAndNothingWaitsForThem)
{
    CBaseCtrl* subscribed =
        Make("<info type='vu'><link host='A' variable='VUL'/><link host='A' variable='VUP'/></info>");
    CBaseCtrl* polled =
        Make("<info type='vu'><link host='A' variable='PVL'/><link host='A' variable='PVP'/></info>");
    CBaseCtrl* text = Make("<info type='text'><link host='A' variable='TXT'/></info>");
    Connect();
    for (const char* value : {"one", "two"})
    {
        m_device.Model().Change("TXT", value);
        EXPECT_TRUE(PaintsUntil(*text, [&](const wxImage&) { return InfoOf(text).GetText() == value; }));
    }
    EXPECT_TRUE(PaintsUntil(*subscribed, [](const wxImage& image) { return BarHeight(image, 45) == 48; }))
        << m_log.Dump();
    EXPECT_TRUE(PaintsUntil(*polled, [](const wxImage& image) { return BarHeight(image, 45) == 30; }))
        << m_log.Dump();
    m_device.Model().Change("TXT", "three");
    EXPECT_TRUE(PaintsUntil(*text, [&](const wxImage&) { return InfoOf(text).GetText() == "three"; }));

    EXPECT_EQ(InfoOf(subscribed).GetRangeQueryCount(), 1);
    EXPECT_EQ(InfoOf(polled).GetRangeQueryCount(), 1);
    EXPECT_EQ(m_device.Model().QueryCount("range"), 2);
    EXPECT_EQ(m_log.Count("Host A connected !"), 1) << "no reconnection\n" << m_log.Dump();
    EXPECT_FALSE(m_log.Contains("does not answer")) << m_log.Dump();
    EXPECT_FALSE(m_log.Contains("refused: device queries")) << m_log.Dump();
}
}  // namespace
