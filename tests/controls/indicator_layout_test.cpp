// How a control lays out and places its indicators, through the indicator interfaces, with stub indicators read
// from the `info` and `led` children by readers registered for the test.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"
#include "controls/control_kinds.h"
#include "controls/indicator.h"

namespace controltest
{
namespace
{
// An info of a preferred width (attribute `pref`), text when `text` is set; records what the control tells it.
class CStubInfo : public CInfoIndicator
{
public:
    // Takes the recording vectors and height by reference, so a stub must not outlive the fixture
    // whose members it writes into.
    CStubInfo(int preferred, bool text, std::vector<wxRect>& cells, int& height)
        : m_preferred(preferred), m_text(text), m_cells(cells), m_height(height)
    {
    }
    bool IsText() const override { return m_text; }
    int PreferredWidth() const override { return m_preferred; }
    // Stores the band height the control offers to its infos, letting a test compare it against
    // the content height minus the title.
    void SetAvailableHeight(int height) override { m_height = height; }
    // Appends each cell the control hands out, in drawing order, so a case can compare the whole
    // layout at once.
    void Draw(wxDC&, const wxRect& cell) override { m_cells.push_back(cell); }

private:
    int m_preferred;
    bool m_text;
    std::vector<wxRect>& m_cells;
    int& m_height;
};

// An LED of an image size (`w`, `h`) at a style offset (`x`, `y`); records where it is drawn.
class CStubLed : public CLedIndicator
{
public:
    CStubLed(wxSize size, wxPoint offset, std::vector<wxPoint>& places)
        : m_size(size), m_offset(offset), m_places(places)
    {
    }
    wxSize GetImageSize() const override { return m_size; }
    wxPoint GetOffset() const override { return m_offset; }
    // Appends each LED position in drawing order; a LED that is not drawn adds nothing.
    void Draw(wxDC&, int x, int y) override { m_places.push_back(wxPoint(x, y)); }

private:
    wxSize m_size;
    wxPoint m_offset;
    std::vector<wxPoint>& m_places;
};

// Reads an integer attribute as `wxAtoi` does; a missing attribute reads as "0", so unset sizes
// and offsets come out 0.
int Int(const wxXmlNode* element, const char* name)
{
    return wxAtoi(element->GetAttribute(name, "0"));
}

// A status of 120 x 60 with the box background: content (4, 2, 110, 55); the info band starts 8 lower.
class IndicatorLayout : public ControlsTest
{
protected:
    IndicatorLayout()
    {
        LoadTheme(kStandardEntries);
    }
    // Runs in the destructor body, before the members go, so the control and the stubs it was
    // handed drop their references to m_cells, m_places and m_height while these still exist.
    ~IndicatorLayout() override { DestroyWindow(); }

    // Loads a one-cell panel of 120 x 60 holding one status with the given children and
    // attributes, then paints it once so every info and LED reports its placement.
    void PaintStatus(const std::string& children, const std::string& attributes = std::string())
    {
        LoadPanel("<panel name='p' col='1' row='1' colwidth='120' rowheight='60'><row><status " + attributes + ">" +
                  children + "</status></row></panel>");
        Paint(*ControlAt(0, 0));
    }

    std::vector<wxRect> m_cells;
    std::vector<wxPoint> m_places;
    // Stays -1 unless the control calls SetAvailableHeight.
    int m_height = -1;
    // Each `info` child is turned into a stub handed to the control, with `pref` read as its width
    // and the mere presence of `text` making it a text info.
    IndicatorReaderSwap m_info{"info", [this](CBaseCtrl& control, wxXmlNode* element) {
                                   control.AddInfo(std::make_unique<CStubInfo>(
                                       Int(element, "pref"), element->HasAttribute("text"), m_cells, m_height));
                               }};
    // Each `led` child is turned into a stub of size (`w`, `h`) and offset (`x`, `y`), all read
    // with Int so absent ones are 0.
    IndicatorReaderSwap m_led{"led", [this](CBaseCtrl& control, wxXmlNode* element) {
                                  control.AddLed(std::make_unique<CStubLed>(
                                      wxSize(Int(element, "w"), Int(element, "h")),
                                      wxPoint(Int(element, "x"), Int(element, "y")), m_places));
                              }};
};

struct InfoCase
{
    const char* name;
    const char* children;
    const char* attributes;
    std::vector<wxRect> cells;
};

class InfoCells : public IndicatorLayout, public testing::WithParamInterface<InfoCase>
{
};

TEST_P(InfoCells, InfosGetTheirCellsInTheBand)
{
    const InfoCase& c = GetParam();
    PaintStatus(c.children, c.attributes);
    // The height offered is the content height of 55 less the title band; the cases below have 47
    // here.
    EXPECT_EQ(m_height, 55 - kTitleHeight) << c.name;
    EXPECT_EQ(m_cells, c.cells) << c.name;
}

// Content is 110 wide from x = 4. For 20 and 30 with the default gap of 5 the run is 55, so it
// starts at 4 + (110 - 55) / 2 = 31 and the second cell at 31 + 20 + 5 = 56. With info-space 9 the
// run is 59, giving 29 and 58. A text info, or meters of 60 + 5 + 60 = 125 that overflow 110, give
// two cells of 110 / 2 = 55 at 4 and 59.
INSTANTIATE_TEST_SUITE_P(Infos, InfoCells,
                         testing::Values(InfoCase{"meters that fit sit centred at their widths",
                                                  "<info pref='20'/><info pref='30'/>",
                                                  "",
                                                  {wxRect(31, 10, 20, 47), wxRect(56, 10, 30, 47)}},
                                         InfoCase{"the element's spacing",
                                                  "<info pref='20'/><info pref='30'/>",
                                                  "info-space='9'",
                                                  {wxRect(29, 10, 20, 47), wxRect(58, 10, 30, 47)}},
                                         InfoCase{"a text info makes equal cells",
                                                  "<info text='1'/><info pref='20'/>",
                                                  "",
                                                  {wxRect(4, 10, 55, 47), wxRect(59, 10, 55, 47)}},
                                         InfoCase{"meters wider than the content get equal cells",
                                                  "<info pref='60'/><info pref='60'/>",
                                                  "",
                                                  {wxRect(4, 10, 55, 47), wxRect(59, 10, 55, 47)}}),
                         [](const testing::TestParamInfo<InfoCase>& info) {
                             // Cases are named by index because their descriptions contain spaces,
                             // which gtest does not accept in parameter names.
                             return "case" + std::to_string(info.index);
                         });

// A control kind with a label read from its element, as the button reads its own.
class CLabelled : public CBaseCtrl
{
public:
    CLabelled(wxWindow* parent, CPanel* panel, CGroup* group) : CBaseCtrl(parent, panel, group)
    {
        // Takes the status entry's looks, so this kind has the same box background and content
        // rectangle as the fixture's status.
        ApplyStyleOf("status");
    }
    void ReadAttributes(wxXmlNode* element) override
    {
        CBaseCtrl::ReadAttributes(element);
        // Splits the label at '|' with no escape character, so 'A|B' gives the lines "A" and "B".
        SetLabelLines(wxSplit(element->GetAttribute("label"), '|', '\0'));
        MeasureLabel();
    }
};

TEST_F(IndicatorLayout, LabelLinesPushTheInfoBandDown)
{
    RegisterControlKind("labelled", MakeControlBuilder<CLabelled>());
    LoadPanel(
        "<panel name='p' col='1' row='1' colwidth='120' rowheight='60'><row>"
        "<labelled label='A|B'><info pref='20'/></labelled></row></panel>");
    // The kind is needed only while the panel is read; the builder is cleared here so it does not
    // remain registered.
    RegisterControlKind("labelled", nullptr);
    const int label = ControlAt(0, 0)->GetLabelHeight();
    wxMemoryDC dc;
    dc.SetFont(*wxNORMAL_FONT);
    // The label height is expected to be the sum of the lines' heights in the normal font.
    EXPECT_EQ(label, dc.GetTextExtent("A").y + dc.GetTextExtent("B").y);
    Paint(*ControlAt(0, 0));
    EXPECT_EQ(m_height, 55 - kTitleHeight - label);
    // One info of width 20 is centred at 4 + (110 - 20) / 2 = 49, and the band starts lower and is
    // shorter by the label height.
    EXPECT_EQ(m_cells, (std::vector<wxRect>{wxRect(49, 10 + label, 20, 47 - label)}));
}

TEST_F(IndicatorLayout, LedOffsetsCountFromTheFarEdgeWhenNegative)
{
    PaintStatus("<led w='5' h='4' x='3' y='-2'/><led w='5' h='4' x='-1' y='2'/><led w='0' h='0' x='1' y='1'/>");
    // A negative y counts up from the bottom edge: 60 - 2 - 4 = 54. A negative x counts in from
    // the right edge: 120 - 1 - 5 = 114. A positive x counts from the control's left edge and a
    // positive y from below the title. The zero-sized third LED is not drawn.
    EXPECT_EQ(m_places, (std::vector<wxPoint>{wxPoint(3, 60 - 2 - 4), wxPoint(120 - 1 - 5, kTitleHeight + 2)}));
}
}  // namespace
}  // namespace controltest
