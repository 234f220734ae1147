// A whole fixture panel painted control by control, at the places the grid gives them, over the window
// background, and compared with a reference picture (no text: the look of the grid, backgrounds, title bars and
// overlays). ORV_UPDATE_REFERENCE=1 writes the reference from the current output instead.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"
#include "controls/current_password.h"
#include "support/test_data.h"

namespace controltest
{
namespace
{
// The panel as the window shows it: the window background from the grid origin, each control at its rectangle.
wxImage PaintPanel(CPanel& panel, TestHost& host, const wxPoint& origin)
{
    const wxSize size = panel.GetSizer()->CalcMin();
    wxBitmap picture(size.x, size.y, 24);
    wxMemoryDC dc(picture);
    CBackground& window = host.GetWindowBackground();
    window.GetComposedImage().DrawAt(dc, -origin.x, -origin.y);
    for (CBaseCtrl* control : panel.GetControls())
    {
        const wxRect rect = control->GetRect();
        wxBitmap bitmap(rect.width, rect.height, 24);
        {
            wxMemoryDC controlDc(bitmap);
            control->PaintTo(controlDc);
        }
        dc.DrawBitmap(bitmap, rect.x, rect.y);
    }
    dc.SelectObject(wxNullBitmap);
    return picture.ConvertToImage();
}

// The largest difference of one colour channel, or -1 when the sizes differ.
int LargestDifference(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return -1;
    int largest = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; ++i)
        largest = std::max(largest, std::abs(p[i] - q[i]));
    return largest;
}

TEST_F(ControlsTest, FixturePanelLooksLikeItsReferencePicture)
{
    LoadTheme(kStandardEntries);
    SetCurrentPassword("");
    CPanel& panel = LoadPanel(R"(<panel name="fixture" col="4" row="3">
        <row><group title=""><status/><status rowspan="2"/></group><status pwd="secret"/></row>
        <row><status/><group title=""><status/><status/></group></row>
        <row><status colspan="2"><link type="nosuchtype"/></status><wheel/></row>
      </panel>)");
    const wxImage picture = PaintPanel(panel, *m_host, m_origin);
    const std::string reference = orvtest::DataPath("controls/fixture_panel.png");
    const char* update = std::getenv("ORV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1")
    {
        wxFileName::Mkdir(wxFileName(wxString::FromUTF8(reference)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(reference), wxBITMAP_TYPE_PNG));
    }
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(wxString::FromUTF8(reference), wxBITMAP_TYPE_PNG)) << reference;
    const int difference = LargestDifference(picture, expected);
    EXPECT_GE(difference, 0) << "size " << picture.GetWidth() << "x" << picture.GetHeight();
    EXPECT_LE(difference, 2);
}
}  // namespace
}  // namespace controltest
