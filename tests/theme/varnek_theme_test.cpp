// The default theme "varnek" as the build draws it: it loads without a message and holds everything the controls,
// the window and the dialogs look up, with readable text and touch-sized cells.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "storage/file.h"
#include "storage/roots.h"
#include "storage/xml_helpers.h"
#include "support/log_capture.h"
#include "theme/built_themes.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

using themetest::RootsForTest;

namespace
{
// Loads the varnek style directory for each test and keeps what was logged during that load apart.
// The dump and the problems are saved, and then the log is cleared, so Problems() later in a test
// sees only that test's own lookups.
class VarnekTheme : public testing::Test
{
protected:
    void SetUp() override
    {
        // Members are built in declaration order, so m_roots, m_log and m_registry all exist
        // before this load reads the THEME root.
        m_registry.LoadStyleDirectory(GetRoot("THEME").GetDir("varnek"));
        m_loadLog = m_log.Dump();
        m_loadProblems = Problems();
        m_log.Clear();
    }

    // Errors and warnings logged so far.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> problems;
        for (const orvtest::CapturedLog& record : m_log.Records())
        {
            // wxWidgets orders levels with fatal errors lowest, then errors, then warnings, so <=
            // keeps those three and drops messages and info.
            if (record.level <= wxLOG_Warning)
                problems.push_back(record.text);
        }
        return problems;
    }

    RootsForTest m_roots{{{"THEME", themetest::BuiltThemesPath()}}};
    orvtest::LogCapture m_log;
    CStyleRegistry m_registry;
    std::string m_loadLog;
    std::vector<std::string> m_loadProblems;
};

TEST_F(VarnekTheme, LoadsWithoutErrorOrWarning)
{
    EXPECT_TRUE(m_loadProblems.empty()) << m_loadLog;
}

// Every kind the system looks up, with the child elements its consumer needs.
struct KindCase
{
    const char* kind;
    std::vector<const char*> children;
};

// Kinds with an empty list are only checked to exist. The dialogs' lists name the child elements
// that FindChildElement must find.
const KindCase kKinds[] = {
    {"panel", {}},
    {"group", {}},
    {"lock", {}},
    {"error", {}},
    {"button", {}},
    {"navigation", {}},
    {"status", {}},
    {"wheel", {}},
    {"contextmenu", {"button"}},
    {"password", {"keyboard", "title", "password", "ok", "cancel"}},
    {"setup", {"keyboard", "title", "text", "ok", "cancel"}},
    {"messagebox", {"ok", "text"}},
};

TEST_F(VarnekTheme, HasEveryKindWithItsChildren)
{
    for (const KindCase& kind : kKinds)
    {
        // SCOPED_TRACE labels every failure with the kind. The ASSERT stops the test at the first
        // missing kind before it is dereferenced.
        SCOPED_TRACE(kind.kind);
        const wxXmlNode* entry = m_registry.GetStyle(kind.kind);
        ASSERT_NE(entry, nullptr);
        for (const char* child : kind.children)
            EXPECT_NE(FindChildElement(entry, child), nullptr) << child;
    }
    // The lookups themselves must not log anything either.
    EXPECT_TRUE(Problems().empty()) << m_log.Dump();
}

// Which store an attribute of a style entry (or of one of its children) names.
enum class Store
{
    None,
    Background,
    Font,
    Led
};

Store StoreOf(const wxString& attribute)
{
    // Lowercased first, so "Background-Hover" and "FONT" are recognised. "smallfont" is tested on
    // its own because it does not start with "font".
    const wxString name = attribute.Lower();
    if (name.StartsWith("background") || name == "up" || name == "down" || name == "up-select" ||
        name == "down-select" || name == "wheel" || name == "wheelborder")
        return Store::Background;
    if (name.StartsWith("font") || name.StartsWith("smallfont"))
        return Store::Font;
    if (name == "slider")
        return Store::Led;
    return Store::None;
}

// Looks up every name an element's attributes give; returns how many were looked up.
int ResolveNames(const CStyleRegistry& registry, const wxXmlNode* element)
{
    int looked = 0;
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        const wxString value = attribute->GetValue();
        switch (StoreOf(attribute->GetName()))
        {
            case Store::Background:
                EXPECT_FALSE(registry.GetBackground(value).IsEmpty()) << element->GetName() << " " << value;
                break;
            case Store::Font:
                EXPECT_NE(registry.GetFont(value), nullptr) << element->GetName() << " " << value;
                break;
            case Store::Led:
                EXPECT_NE(registry.GetLedStyle(value), nullptr) << element->GetName() << " " << value;
                break;
            case Store::None:
                // continue skips the count, so only attributes that name a store are counted.
                continue;
        }
        ++looked;
    }
    return looked;
}

TEST_F(VarnekTheme, EveryNameAnEntryGivesExists)
{
    int looked = 0;
    for (const KindCase& kind : kKinds)
    {
        const wxXmlNode* entry = m_registry.GetStyle(kind.kind);
        ASSERT_NE(entry, nullptr) << kind.kind;
        looked += ResolveNames(m_registry, entry);
        // Only the entry's direct element children are resolved, not deeper ones.
        for (const wxXmlNode* child = entry->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE)
                looked += ResolveNames(m_registry, child);
        }
    }
    // More than 60 lookups shows the walk reached real attributes instead of passing on none.
    EXPECT_GT(looked, 60);
    EXPECT_TRUE(Problems().empty()) << m_log.Dump();
}

// The centre pixel of an image, as RGB.
wxColour Centre(const wxImage& image)
{
    // Integer halves, e.g. a 132 x 86 image gives pixel (66, 43).
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The lamp colours are checked both as standalone LED styles and as the info style's lamps.
const char* const kLedColours[] = {"default", "red", "green", "yellow", "blue"};

TEST_F(VarnekTheme, LampsAreLitForOneAndDarkOtherwise)
{
    for (const char* colour : kLedColours)
    {
        SCOPED_TRACE(colour);
        const CLedStyle* led = m_registry.GetLedStyle(colour);
        ASSERT_NE(led, nullptr);
        // Every value, not only "1" and "0", must give an image, including the empty value and
        // "7".
        for (const char* value : {"1", "0", "", "7"})
            ASSERT_TRUE(led->GetImage(value).IsOk()) << value;
        const wxColour lit = Centre(led->GetImage("1"));
        const wxColour dark = Centre(led->GetImage("0"));
        // This is wxColour's own luminance on a 0..1 scale, not the WCAG relative luminance below;
        // the lit lamp must be brighter by more than 0.2.
        EXPECT_GT(lit.GetLuminance(), dark.GetLuminance() + 0.2);
        EXPECT_EQ(Centre(led->GetImage("")), dark);
        EXPECT_EQ(Centre(led->GetImage("7")), dark);
        // right-aligned inside the key's bevel, below the title band
        EXPECT_LT(led->GetPosX(), 0);
        EXPECT_GT(led->GetPosY(), 0);
    }
    const CLedStyle* slider = m_registry.GetLedStyle("slider");
    ASSERT_NE(slider, nullptr);
    // The slider style is asked for the image under the value "slider" instead of a lamp state.
    EXPECT_TRUE(slider->GetImage("slider").IsOk());
}

TEST_F(VarnekTheme, InfoStyleHasTextLampsAndVuMeter)
{
    const CInfoStyle* info = m_registry.GetInfoStyle();
    ASSERT_NE(info, nullptr);
    // The two pointers are compared, so the info text must use the very font the registry holds
    // under "info".
    EXPECT_EQ(info->GetTextFont(), m_registry.GetFont("info"));
    for (const char* colour : kLedColours)
    {
        const CLedStyle* led = info->GetLed(colour);
        ASSERT_NE(led, nullptr) << colour;
        EXPECT_TRUE(led->GetImage("1").IsOk()) << colour;
    }
    const CVuStyle* vu = info->GetVuStyle();
    ASSERT_NE(vu, nullptr);
    EXPECT_FALSE(vu->IsEmpty());
    EXPECT_EQ(vu->GetLabelFont(), m_registry.GetFont("vulabel"));
    // Both ASSERTs come before GetLed is dereferenced below.
    ASSERT_NE(vu->GetLed("vu"), nullptr);
    ASSERT_NE(vu->GetLed("peak"), nullptr);
    EXPECT_TRUE(vu->GetLed("vu")->GetImage("vu").IsOk());
    EXPECT_TRUE(vu->GetLed("peak")->GetImage("peak").IsOk());
    EXPECT_TRUE(Problems().empty()) << m_log.Dump();
}

TEST_F(VarnekTheme, CellsAreTouchSized)
{
    const wxXmlNode* panel = m_registry.GetStyle("panel");
    const wxXmlNode* group = m_registry.GetStyle("group");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(group, nullptr);
    // -1 as the default makes a missing colwidth fail its check, since -1 < 100.
    const int band = AttributeToInt(group->GetAttribute("height"), -1);
    EXPECT_GE(AttributeToInt(panel->GetAttribute("colwidth"), -1), 100);
    // the title band is part of every cell; what is left is the key
    EXPECT_GE(AttributeToInt(panel->GetAttribute("rowheight"), -1) - band, 80);
    // the dialogs' keys
    for (const char* dialog : {"password", "setup", "contextmenu"})
    {
        const wxXmlNode* entry = m_registry.GetStyle(dialog);
        ASSERT_NE(entry, nullptr);
        EXPECT_GE(AttributeToInt(entry->GetAttribute("button-height"), -1), 60) << dialog;
    }
    // Checked through the background's natural size, not a size it is composed at.
    EXPECT_GE(m_registry.GetBackground("confirm").GetNaturalSize().GetHeight(), 60);
}

TEST_F(VarnekTheme, EveryFontIsDejaVuSansOfTwelvePointsOrMore)
{
    const char* const fonts[] = {"label",  "label-lit",    "label-small", "label-small-lit", "readout", "group",
                                 "info",   "vulabel",      "menu",        "menu-lit",        "keypad",  "keypad-lit",
                                 "dialog", "dialog-title", "display"};
    for (const char* name : fonts)
    {
        const CFont* font = m_registry.GetFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_GE(font->GetPointSize(), 12) << name;
        // wxString equality compares exactly, case and spacing included.
        EXPECT_EQ(font->GetFaceName(), "DejaVu Sans") << name;
    }
}

// Relative luminance of an sRGB colour (channels linearised, as the WCAG contrast ratio wants them).
double RelativeLuminance(const wxColour& colour)
{
    const auto linear = [](unsigned char channel) {
        const double c = channel / 255.0;
        // The sRGB transfer curve, e.g. channel 128 gives c ≈ 0.502 and a linear value of about
        // 0.216.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Weights for the linear channels: white gives 1 and black gives 0.
    return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) + 0.0722 * linear(colour.Blue());
}

// WCAG contrast ratio of two colours.
double Contrast(const wxColour& a, const wxColour& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The result ranges from 1 (equal luminance) to 21 (black on white: 1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where text is drawn: a font over a background composed at a control's size (the window's field when the
// background is "frame", which shows between the controls).
struct ContrastCase
{
    const char* font;
    const char* background;
};

const ContrastCase kContrast[] = {
    {"label", "key"},       {"label-lit", "key-select"},
    {"label", "key-hover"}, {"label-lit", "key-hover-select"},
    {"label-small", "key"}, {"label-small-lit", "key-select"},
    {"readout", "display"}, {"group", "frame"},
    {"info", "key"},        {"vulabel", "key"},
    {"menu", "key"},        {"menu-lit", "key-select"},
    {"keypad", "key"},      {"keypad-lit", "key-select"},
    {"dialog", "dialog"},   {"dialog-title", "dialog"},
    {"display", "display"},
};

TEST_F(VarnekTheme, TextStandsOutFromWhatItIsDrawnOn)
{
    for (const ContrastCase& pair : kContrast)
    {
        SCOPED_TRACE(std::string(pair.font) + " on " + pair.background);
        const CFont* font = m_registry.GetFont(pair.font);
        ASSERT_NE(font, nullptr);
        CBackground background = m_registry.GetBackground(pair.background);
        ASSERT_FALSE(background.IsEmpty());
        // 132 x 86 is the size of a key cell, the same default Composed uses below.
        const int width = 132;
        const int height = 86;
        background.Prepare(0, 0, width, height, false);
        const CImage& image = background.GetComposedImage();
        ASSERT_TRUE(image.IsOk());
        // the worst place on the text's way down the content area
        const wxRect content = background.GetContentRect(width, height);
        // Starts above any real ratio (at most 21), so the first sample always replaces it.
        double worst = 100;
        // Samples every 4th row down the vertical centre line of the content rect.
        // wxRect::GetBottom is inclusive and the loop stops before it, so the last row is not
        // sampled. The worst sample must reach 4.5, the WCAG level for normal text.
        for (int y = content.GetTop(); y < content.GetBottom(); y += 4)
        {
            const wxColour under(image.GetRed(width / 2, y), image.GetGreen(width / 2, y), image.GetBlue(width / 2, y));
            worst = std::min(worst, Contrast(font->GetTextColour(), under));
        }
        EXPECT_GE(worst, 4.5);
    }
}
// A background of the theme composed at a key's size, over nothing (transparent where it draws nothing).
CImage Composed(const CStyleRegistry& registry, const char* name, int width = 132, int height = 86)
{
    CBackground background = registry.GetBackground(name);
    background.Prepare(0, 0, width, height, true);
    return background.GetComposedImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(VarnekTheme, SelectLightsTheCapAndHoverDrawsARim)
{
    const struct
    {
        const char* key;
        bool lit, rim;
    } looks[] = {{"key", false, false},
                 {"key-select", true, false},
                 {"key-hover", false, true},
                 {"key-hover-select", true, true}};
    for (const auto& look : looks)
    {
        SCOPED_TRACE(look.key);
        const CImage image = Composed(m_registry, look.key);
        ASSERT_TRUE(image.IsOk());
        // (66, 43) is the centre of the 132 x 86 cell; a relative luminance above 0.3 there means
        // the cap is lit.
        EXPECT_EQ(RelativeLuminance(At(image, 66, 43)) > 0.3, look.lit);
        // the rim runs along the bevel, 4 pixels in from the cell's edge
        const wxColour edge = At(image, 4, 43);
        // A rim counts when blue exceeds red by more than 60, e.g. (40, 90, 200) does and a grey
        // (120, 120, 120) does not.
        EXPECT_EQ(edge.Blue() > edge.Red() + 60, look.rim) << edge.GetAsString(wxC2S_HTML_SYNTAX);
    }
}

TEST_F(VarnekTheme, ErrorOverlayIsStripedAndLetsTheControlShowThrough)
{
    const CImage image = Composed(m_registry, "error", 112, 66);
    ASSERT_TRUE(image.IsOk() && image.HasAlpha());
    int stripes = 0, veil = 0;
    // Across the first 32 pixels of row 20, each pixel must be partly transparent. Among them,
    // more than 4 must be reddish stripe pixels and more than 4 must be dark veil pixels.
    for (int x = 0; x < 32; ++x)
    {
        const int alpha = image.GetAlpha(x, 20);
        EXPECT_GT(alpha, 60);
        EXPECT_LT(alpha, 230);
        const wxColour colour = At(image, x, 20);
        // The bool comparisons add as 0 or 1, counting the matching pixels.
        stripes += colour.Red() > colour.Blue() + 80;
        veil += colour.Red() < 40;
    }
    EXPECT_GT(stripes, 4);
    EXPECT_GT(veil, 4);
}

TEST_F(VarnekTheme, LockOverlayVeilsTheControlAndShowsAPadlockTopRight)
{
    const int width = 112, height = 66;
    const CImage image = Composed(m_registry, "lock", width, height);
    ASSERT_TRUE(image.IsOk() && image.HasAlpha());
    // Near the bottom centre, away from the badge, the veil is partly transparent, with alpha
    // between 60 and 200.
    EXPECT_GT(image.GetAlpha(width / 2, height - 5), 60);
    EXPECT_LT(image.GetAlpha(width / 2, height - 5), 200);
    // the badge: an opaque amber disc in the top right corner
    EXPECT_EQ(image.GetAlpha(width - 24, 15), 255);
    const wxColour badge = At(image, width - 24, 15);
    EXPECT_GT(badge.Red(), 200);
    EXPECT_LT(badge.Blue(), 100);
}

// The roots file the build writes beside the program: read as the program reads it, it leads to this theme.
TEST(VarnekThemeRootsFile, BesideTheProgramLeadsToTheBuiltThemes)
{
    RootsForTest roots{{}};
    CFile file = CDir(wxString::FromUTF8(ORV_PROGRAM_DIR)).OpenFile("varnekorvpanel.conf");
    ASSERT_TRUE(file.IsOk());
    ASSERT_TRUE(LoadRootDefinitions(file));
    const CDir theme = GetRoot("THEME").GetDir("varnek");
    ASSERT_TRUE(theme.IsValid());
    EXPECT_TRUE(theme.FileExists("index.xml"));
    // The root must name the build's themes directory exactly, the same one BuiltThemesPath falls
    // back to when ORV_THEMES is unset or empty.
    EXPECT_EQ(GetRootPath("THEME"), wxString::FromUTF8(ORV_BUILT_THEMES_DIR));
}
}  // namespace
