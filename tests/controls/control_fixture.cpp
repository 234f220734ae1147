/*
 * Gives the windowed controls tests a host window, a small theme and painting helpers. The host's
 * window background paints each pixel with a colour computed from its position, so a control's
 * painted pixel can be traced to the spot behind it. LoadTheme writes picture and index files and
 * reloads the style registry from them. LoadPanel reads a panel element into the host and lays its
 * sizer out at minimum size without showing anything. Paint and BehindControl then compare a
 * control's own pixels with the background at its grid cell.
 */
#include "control_fixture.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/gbsizer.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "theme/style_registry.h"

namespace controltest
{
namespace
{
// One pixel per window position, each with the colour WindowPixel gives for that position.
CImage PositionImage(const wxSize& size)
{
    CImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const Px p = TestHost::WindowPixel(x, y);
            image.SetRGB(x, y, p.r, p.g, p.b);
        }
    return image;
}

std::string Slot(const char* slot, const char* file)
{
    // For example, Slot("l", "l.png") gives the element <l file="l.png"/>.
    return std::string("<") + slot + " file=\"" + file + "\"/>";
}
}  // namespace

const char* const kStandardEntries = R"(
  <panel colwidth="40" rowheight="30"/>
  <group height="8" background="title"/>
  <lock background="lockover"/>
  <error background="errorover"/>
  <status background="box"/>
)";

TestHost::TestHost(wxWindow* parent, const wxPoint& origin, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size), m_origin(origin), m_size(size)
{
    SetBackgroundColour(*wxWHITE);
    SetBackgroundReady(true);
}

void TestHost::SetBackgroundReady(bool ready)
{
    // Resetting first means a call with false leaves no composed background at all.
    m_background = CBackground();
    if (!ready)
        return;
    // The single tile is the window's own size, so the composed background maps each pixel to its
    // position.
    m_background.SetSlot(CBackground::M, PositionImage(m_size), CBackground::MODE_TILE);
    m_background.Prepare(0, 0, m_size.x, m_size.y, false);
}

ControlsTest::ControlsTest()
{
    // Command ids are allocated before any control is built.
    AllocateCommandIds();
    m_frame = new wxFrame(nullptr, wxID_ANY, "controls test", wxDefaultPosition, wxSize(700, 500));
    m_host = new TestHost(m_frame, m_origin, wxSize(700, 500));
}

ControlsTest::~ControlsTest()
{
    DestroyWindow();
    CStyleRegistry::Destroy();
}

void ControlsTest::DestroyWindow()
{
    // The panel goes first, while the frame and the windows under the host still exist.
    m_panel.reset();
    delete m_frame;
    m_frame = nullptr;
    m_host = nullptr;
}

void ControlsTest::LoadTheme(const std::string& entries)
{
    const std::string box = "<background>" + Slot("l", "l.png") + Slot("t", "t.png") + Slot("r", "r.png") +
                            Slot("b", "b.png") + "</background>";
    m_files.Png("box/l.png", kBoxLeft, 1, kBorder.r, kBorder.g, kBorder.b);
    m_files.Png("box/t.png", 1, kBoxTop, kBorder.r, kBorder.g, kBorder.b);
    m_files.Png("box/r.png", kBoxRight, 1, kBorder.r, kBorder.g, kBorder.b);
    m_files.Png("box/b.png", 1, kBoxBottom, kBorder.r, kBorder.g, kBorder.b);
    m_files.Xml("box/index.xml", box);
    m_files.Xml("lockover/index.xml", "<background><m color=\"#0000c8\"/></background>");
    m_files.Xml("errorover/index.xml", "<background><m color=\"#00c800\"/></background>");
    m_files.Xml("title/index.xml", "<background><m color=\"#c8c800\"/></background>");
    m_files.Xml("index.xml",
                "<style><background name=\"box\"/><background name=\"lockover\"/>"
                "<background name=\"errorover\"/><background name=\"title\"/>" +
                    entries + "</style>");
    // Destroys the old registry first, so that entries from an earlier theme cannot remain.
    CStyleRegistry::Destroy();
    CStyleRegistry::Create()->LoadStyleDirectory(m_files.Dir());
}

CPanel& ControlsTest::LoadPanel(const std::string& panelXml)
{
    m_document = themetest::ParseElement(panelXml);
    EXPECT_TRUE(m_document) << panelXml;
    m_panel = std::make_unique<CPanel>(m_host);
    m_panel->Load(m_document.get());
    wxGridBagSizer* sizer = m_panel->GetSizer();
    // Lays the controls out at the minimum size the sizer computes, anchored at the host's corner.
    sizer->SetDimension(wxPoint(0, 0), sizer->CalcMin());
    return *m_panel;
}

CBaseCtrl* ControlsTest::ControlAt(int row, int col) const
{
    for (CBaseCtrl* control : Controls())
        if (control->GetGridRow() == row && control->GetGridColumn() == col)
            return control;
    // A non-fatal failure; the caller gets null and must not use it.
    ADD_FAILURE() << "no control at " << row << "," << col;
    return nullptr;
}

wxImage ControlsTest::Paint(CBaseCtrl& control)
{
    const wxSize size = control.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the memory DC before conversion, so the bitmap is released for
        // ConvertToImage.
        wxMemoryDC dc(bitmap);
        control.PaintTo(dc);
    }
    return bitmap.ConvertToImage();
}

Px ControlsTest::BehindControl(const CBaseCtrl& control, int x, int y) const
{
    const CPanel* panel = control.GetPanel();
    // With origin (7,5), 40-pixel columns and 30-pixel rows, pixel (3,4) of the control at row 1,
    // column 2 lies over window point (7+80+3, 5+30+4) = (90,39).
    return TestHost::WindowPixel(m_origin.x + control.GetGridColumn() * panel->GetColWidth() + x,
                                 m_origin.y + control.GetGridRow() * panel->GetRowHeight() + y);
}
}  // namespace controltest
