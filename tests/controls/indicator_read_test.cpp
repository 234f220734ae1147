// Reading `led` and `info` children: which indicators a control gets from which theme, and the messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "controls/info.h"
#include "controls/status.h"
#include "links_fixture.h"
#include "support/log_capture.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

namespace
{
enum class Theme
{
    Full,      // lamps, an info style with text, lamp infos and a VU style
    NoVu,      // an info style without VU style
    NoInfo,    // no info style at all
};

struct ReadCase
{
    const char* name;
    Theme theme;
    const char* children;
    // The number of infos the control must end up with; `led` children add none.
    size_t infos;
    // Checked only when infos is non-zero, so the LED cases leave it 0.
    int type;  // of the first info
    // Each message must be logged exactly once as an error, and apart from "Style " messages no
    // other errors may appear.
    std::vector<const char*> errors;
};

// An unknown LED id logs two messages, one for the missing LED and one for the style lookup. An
// info without a valid type is still added as TYPE_NONE. Type names are matched case by case, so
// "VU" is rejected.
const ReadCase kCases[] = {
    {"LedWithoutIdIsTheDefault", Theme::Full, "<led/>", 0, 0, {}},
    {"LedOfAnUnknownId", Theme::Full, "<led id='nope'/>", 0, 0,
     {"Led nope does not exist", "Led id nope not found in style !"}},
    {"LedWithAnEmptyId", Theme::Full, "<led id=''/>", 0, 0, {"Led id  not found in style !"}},
    {"InfoWithoutType", Theme::Full, "<info/>", 1, CInfo::TYPE_NONE, {"Info: type not defined!"}},
    {"TypeInCapitals", Theme::Full, "<info type='VU'/>", 1, CInfo::TYPE_NONE, {"Invalid Info type VU!"}},
    {"TextInfo", Theme::Full, "<info type='text'/>", 1, CInfo::TYPE_TEXT, {}},
    {"LampInfoWithoutIdIsTheDefault", Theme::Full, "<info type='led'/>", 1, CInfo::TYPE_LED, {}},
    {"LampInfoOfAnUnknownId", Theme::Full, "<info type='led' id='nope'/>", 1, CInfo::TYPE_LED,
     {"Led nope does not exist", "Led id nope not found in style !"}},
    {"VuWithLabel", Theme::Full, "<info type='vu' label='In' label-position='tl'/>", 1, CInfo::TYPE_VU, {}},
    {"VuWithoutVuStyleIsSilent", Theme::NoVu, "<info type='vu'/>", 1, CInfo::TYPE_NONE, {}},
    {"NothingWithoutInfoStyle", Theme::NoInfo, "<info type='text'/><info/>", 0, 0, {}},
};

class IndicatorRead : public testing::TestWithParam<ReadCase>
{
protected:
    // Controls are created as children of this frame and are deleted with it in the destructor.
    IndicatorRead() : m_frame(new wxFrame(nullptr, wxID_ANY, "read")) {}
    ~IndicatorRead() override
    {
        delete m_frame;
        CStyleRegistry::Destroy();
    }

    void LoadTheme(Theme theme)
    {
        // The lamp folder holds one image whose value attribute is empty, and the theme's default
        // LEDs use it.
        m_files.Png("lamp/on.png", 6, 4, 200, 0, 0);
        m_files.Xml("lamp/index.xml", "<led><image file='on.png' value=''/></led>");
        std::string info;
        // NoInfo leaves the `info` entry out entirely. NoVu keeps the text and lamp parts but
        // drops the `vu` block.
        if (theme != Theme::NoInfo)
            info = "<info><text font='small'/><led id='default' folder='lamp'/>" +
                   std::string(theme == Theme::Full ? "<vu label-font='small'><led id='vu' folder='lamp'/><led id='peak' folder='lamp'/></vu>" : "") +
                   "</info>";
        m_files.Xml("index.xml", "<style><font name='small' size='9'/><led id='default' folder='lamp'/>" + info +
                                     "<status/></style>");
        // Destroys any registry left from an earlier case, so the new one is loaded only from this
        // case's files.
        CStyleRegistry::Destroy();
        CStyleRegistry::Create()->LoadStyleDirectory(m_files.Dir());
    }

    orvtest::LogCapture m_log;
    themetest::ThemeFiles m_files;
    wxFrame* m_frame;
};

TEST_P(IndicatorRead, IndicatorsAndMessages)
{
    const ReadCase& c = GetParam();
    LoadTheme(c.theme);
    // Drops what was logged while the theme loaded, so only messages from reading the control are
    // counted.
    m_log.Clear();
    auto element = linktest::ParseXml(std::string("<status>") + c.children + "</status>");
    ASSERT_TRUE(element);
    auto* control = new CStatus(m_frame, nullptr, nullptr);
    control->ReadAttributes(element.get());
    control->ReadChildren(element.get());
    ASSERT_EQ(control->GetInfoCount(), c.infos) << m_log.Dump();
    if (c.infos)
    {
        EXPECT_EQ(dynamic_cast<CInfo*>(control->GetInfo(0))->GetType(), c.type);
    }
    int errors = 0;
    for (const auto& record : m_log.Records())  // the theme has no lock, error and group entries: not counted
        errors += record.level == wxLOG_Error && record.text.rfind("Style ", 0) != 0 ? 1 : 0;
    EXPECT_EQ(errors, static_cast<int>(c.errors.size())) << m_log.Dump();
    for (const char* error : c.errors)
        EXPECT_EQ(m_log.Count(error, wxLOG_Error), 1) << error << "\n" << m_log.Dump();
}

INSTANTIATE_TEST_SUITE_P(Children, IndicatorRead, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
}  // namespace
