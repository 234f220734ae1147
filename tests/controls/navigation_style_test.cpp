// A navigation button's looks: its arrows with their fallbacks, and the button's looks it keeps when its own entry
// does not name them.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "button_theme.h"
#include "controls/command_ids.h"
#include "controls/navigation.h"
#include "links_fixture.h"
#include "support/log_capture.h"

namespace
{
class NavigationStyle : public testing::Test
{
protected:
    NavigationStyle() { AllocateCommandIds(); }
    ~NavigationStyle() override { delete m_frame; }

    // A navigation button under a theme with the given `button` and further entries, read from an element.
    CNavigation* Make(const std::string& buttonEntry, const std::string& entries, const std::string& element)
    {
        // Destroys the old theme first. If it went only at the assignment, it would unload the
        // registry the new theme had just loaded.
        m_theme.reset();  // a theme unloads the registry when it goes
        m_theme = std::make_unique<buttontest::ButtonTheme>(buttonEntry, entries);
        // Keeps the element alive in m_document. Each navigation stays a child of the frame until
        // the frame is deleted, so in the loop both stay alive.
        m_document = linktest::ParseXml(element);
        auto* navigation = new CNavigation(m_frame, nullptr, nullptr);
        navigation->SetSize(wxSize(100, 80));
        navigation->ReadAttributes(m_document.get());
        navigation->ReadChildren(m_document.get());
        return navigation;
    }
    // The colour of the arrow's middle image (the test backgrounds are flat colours).
    static wxColour ArrowColour(CNavigation& navigation)
    {
        const wxImage& image = navigation.GetArrow().GetSlotImage(CBackground::M);
        // Without an arrow image, this returns the default wxColour, which matches none of the
        // expected colours. Only pixel (0, 0) is read.
        return image.IsOk() ? wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)) : wxColour();
    }

    orvtest::LogCapture m_log;
    std::unique_ptr<buttontest::ButtonTheme> m_theme;
    std::unique_ptr<wxXmlNode> m_document;
    // Deleted in the destructor body, so the navigations go before m_theme and its registry do.
    wxFrame* m_frame = new wxFrame(nullptr, wxID_ANY, "navigation");
};

// The button entry gives a background, font "a" for the normal look and "b" for the select look.
const char kButton[] = "<button background=\"key\" font=\"a\" font-select=\"b\"/>";

TEST_F(NavigationStyle, OneArrowServesBothDirectionsAndTheSelectLook)
{
    // The entry names only an up arrow, yet both directions must show it, in the normal look and
    // in the select look.
    for (const char* dir : {"down", "up"})
    {
        CNavigation* navigation =
            Make(kButton, "<navigation up=\"lit\"/>", std::string("<navigation dir='") + dir + "'/>");
        EXPECT_EQ(ArrowColour(*navigation), wxColour(255, 255, 0)) << dir;
        // (50, 40) is the centre of the 100 x 80 button; with the press flag set, the state
        // becomes SELECT.
        navigation->UpdateDrawState(wxPoint(50, 40), true);
        ASSERT_EQ(navigation->GetDrawState(), CButtonDrawState::SELECT) << dir;
        EXPECT_EQ(ArrowColour(*navigation), wxColour(255, 255, 0)) << dir;
    }
}

TEST_F(NavigationStyle, TheSelectArrowReplacesTheArrowOnlyInTheSelectLook)
{
    CNavigation* navigation = Make(kButton, "<navigation down=\"rim\" down-select=\"lit\"/>", "<navigation/>");
    EXPECT_EQ(ArrowColour(*navigation), wxColour(0, 255, 255));
    navigation->UpdateDrawState(wxPoint(50, 40), true);
    EXPECT_EQ(ArrowColour(*navigation), wxColour(255, 255, 0));
    // Clearing the flag with the pointer still inside falls back to HOVER, where the plain down
    // arrow returns.
    navigation->UpdateDrawState(wxPoint(50, 40), false);
    EXPECT_EQ(navigation->GetDrawState(), CButtonDrawState::HOVER);
    EXPECT_EQ(ArrowColour(*navigation), wxColour(0, 255, 255));
}

TEST_F(NavigationStyle, WithoutItsOwnEntryItDrawsAsAButtonWithoutArrow)
{
    // With no navigation entry, one "Style navigation not found" error is logged. There is no
    // arrow, but the background and font "a" still come from the button entry.
    CNavigation* navigation = Make(kButton, "", "<navigation panel='Next'/>");
    EXPECT_TRUE(navigation->GetArrow().IsEmpty());
    EXPECT_FALSE(navigation->GetBackground().IsEmpty());
    EXPECT_EQ(navigation->GetLabelFont(), m_theme->Registry().GetFont("a"));
    EXPECT_EQ(m_log.Count("Style navigation not found"), 1) << m_log.Dump();
}

TEST_F(NavigationStyle, ItsOwnFontLeavesTheButtonsSelectFont)
{
    CNavigation* navigation = Make(kButton, "<navigation font=\"c\" up=\"lit\"/>", "<navigation/>");
    EXPECT_EQ(navigation->GetLabelFont(), m_theme->Registry().GetFont("c"));
    // The select font is still "b" from the button entry even though the navigation entry sets its
    // own normal font.
    EXPECT_EQ(navigation->GetStyle().GetFont(CButtonStyle::SELECT, false), m_theme->Registry().GetFont("b"));
}

TEST_F(NavigationStyle, APasswordNeverLocksAndNoLinksLeaveItUsable)
{
    // The panel value holds a line-break entity, so the label has two lines. The password does not
    // lock the button.
    CNavigation* navigation = Make(kButton, "<navigation up=\"lit\"/>", "<navigation pwd='1234' panel='A&#10;B'/>");
    EXPECT_FALSE(navigation->IsLocked());
    EXPECT_TRUE(navigation->IsEnabled());
    EXPECT_FALSE(navigation->IsInError());
    EXPECT_EQ(navigation->GetLabelLines().size(), 2u) << "the panel name is split at line breaks";
}
}  // namespace
