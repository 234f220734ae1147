/*
 * Checks how CButtonStyle fills its select, hover and hover-select looks from a theme entry. Apply
 * takes the entry, the registry that resolves font and background names, and a base of font, small
 * font and background; a look the entry does not name takes the look before it, and select takes
 * the base. The fixture owns the test theme, the parsed entries Apply reads and the base
 * background whose address it passes.
 */
#include "controls/button_style.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "button_theme.h"
#include "support/log_capture.h"

namespace
{
using buttontest::ButtonTheme;
using L = CButtonStyle::Look;

// The style entry of a kind in the test theme, whose fonts are a, b, c and backgrounds key, lit, rim, hatch.
class ButtonStyleTest : public testing::Test
{
protected:
    explicit ButtonStyleTest(const std::string& entries = "<button/>") : m_theme(entries, "") {}

    // Copies the named background into the member and passes its address, so each call overwrites
    // the same base background.
    CButtonStyle::Base BaseOf(const char* font, const char* smallFont, const char* background)
    {
        m_baseBackground = Registry().GetBackground(background);
        return {Registry().GetFont(font), Registry().GetFont(smallFont), &m_baseBackground};
    }
    // Each parsed node stays in m_entries, so the pointer given to Apply lives as long as the
    // test.
    const wxXmlNode* Entry(const std::string& xml)
    {
        m_entries.push_back(themetest::ParseElement(xml));
        return m_entries.back().get();
    }
    CStyleRegistry& Registry() { return m_theme.Registry(); }
    CFont* Font(const char* name) { return Registry().GetFont(name); }
    // The colour of the middle of a background, which tells the test theme's backgrounds apart.
    static wxString Colour(const CBackground& background)
    {
        // Checked first, so an empty background is reported by name instead of by a slot image.
        if (background.IsEmpty())
            return "empty";
        const CImage& m = background.GetSlotImage(CBackground::M);
        return wxColour(m.GetRed(0, 0), m.GetGreen(0, 0), m.GetBlue(0, 0)).GetAsString(wxC2S_HTML_SYNTAX);
    }

    // Declared before the theme, so capture is on while the theme loads and stays on until the
    // theme is torn down.
    orvtest::LogCapture m_log;
    ButtonTheme m_theme;
    CBackground m_baseBackground;
    std::vector<std::unique_ptr<wxXmlNode>> m_entries;
};

TEST_F(ButtonStyleTest, EmptyEntryGivesEveryStateTheBaseLook)
{
    CButtonStyle style;
    style.Apply(Entry("<button/>"), Registry(), BaseOf("a", "b", "key"));
    for (L look : {L::SELECT, L::HOVER, L::HOVER_SELECT})
    {
        EXPECT_EQ(style.GetFont(look, false), Font("a"));
        EXPECT_EQ(style.GetFont(look, true), Font("b"));
        EXPECT_EQ(Colour(style.GetBackground(look)), "#808080");
    }
}

TEST_F(ButtonStyleTest, EachStateFallsBackToTheOneBefore)
{
    struct Case
    {
        const char* entry;
        const char* fonts[3];       // select, hover, hover-select
        const char* smallFonts[3];  // the same with the small variants
        const char* backgrounds[3];
    };
    // The second row shows attribute names matched without regard to case; the third shows unknown
    // names falling back as if absent.
    const Case cases[] = {
        {"<button font-hover=\"c\" smallfont-select=\"c\" background-hover-select=\"lit\"/>",
         {"a", "c", "c"},
         {"c", "c", "c"},
         {"#808080", "#808080", "#FFFF00"}},
        {"<button FONT-Select=\"b\" Background-Hover=\"rim\" SMALLFONT-HOVER-SELECT=\"a\"/>",
         {"b", "b", "b"},
         {"b", "b", "a"},
         {"#808080", "#00FFFF", "#00FFFF"}},
        {"<button font-select=\"nosuch\" background-select=\"nosuch\"/>",
         {"a", "a", "a"},
         {"b", "b", "b"},
         {"#808080", "#808080", "#808080"}},
    };
    for (const Case& c : cases)
    {
        CButtonStyle style;
        style.Apply(Entry(c.entry), Registry(), BaseOf("a", "b", "key"));
        for (L look : {L::SELECT, L::HOVER, L::HOVER_SELECT})
        {
            // The arrays are indexed by the look itself, in the order select, hover, hover-select.
            EXPECT_EQ(style.GetFont(look, false), Font(c.fonts[look])) << c.entry << " look " << look;
            EXPECT_EQ(style.GetFont(look, true), Font(c.smallFonts[look])) << c.entry << " look " << look;
            EXPECT_EQ(Colour(style.GetBackground(look)), c.backgrounds[look]) << c.entry << " look " << look;
        }
    }
    // Only the third row names nosuch, so each missing name is logged exactly once.
    EXPECT_EQ(m_log.Count("Font nosuch does not exist"), 1);
    EXPECT_EQ(m_log.Count("Background nosuch does not exist"), 1);
}

// The later entry replaces the hover font it names, but its own base does not overwrite looks
// already filled, and hover-select keeps b though hover is now c.
TEST_F(ButtonStyleTest, SecondEntryKeepsWhatTheFirstFilled)
{
    CButtonStyle style;
    style.Apply(Entry("<button font-select=\"b\" background-select=\"lit\"/>"), Registry(), BaseOf("a", "a", "key"));
    // The second entry has its own base look (font c, background rim) and names only the hover font.
    style.Apply(Entry("<navigation font-hover=\"c\"/>"), Registry(), BaseOf("c", "c", "rim"));
    EXPECT_EQ(style.GetFont(L::SELECT, false), Font("b"));
    EXPECT_EQ(style.GetFont(L::HOVER, false), Font("c"));
    EXPECT_EQ(style.GetFont(L::HOVER_SELECT, false), Font("b"));
    EXPECT_EQ(Colour(style.GetBackground(L::SELECT)), "#FFFF00");
    EXPECT_EQ(Colour(style.GetBackground(L::HOVER_SELECT)), "#FFFF00");
}

TEST_F(ButtonStyleTest, WithoutEntryNothingIsFilled)
{
    CButtonStyle style;
    // With no entry the base is not used: fonts stay null and backgrounds stay empty.
    style.Apply(nullptr, Registry(), BaseOf("a", "b", "key"));
    EXPECT_EQ(style.GetFont(L::SELECT, false), nullptr);
    EXPECT_TRUE(style.GetBackground(L::HOVER).IsEmpty());
}
}  // namespace
