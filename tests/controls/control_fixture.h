#pragma once
// Shared pieces of the windowed controls tests: a host window like the main window (a window background whose
// every pixel tells where it lies, and a grid origin away from the corner), a tiny theme written for the test and
// loaded into the program's style registry, panels read from text, and controls painted into memory.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "controls/control_host.h"
#include "controls/control_kinds.h"
#include "controls/panel.h"
#include "support/log_capture.h"
#include "theme/background.h"
#include "theme/pixels.h"
#include "theme/theme_fixture.h"

class CBaseCtrl;

namespace controltest
{
using themetest::Px;

// The colours of the tiny theme's pictures.
constexpr Px kBorder{200, 0, 0, -1};   // the `box` background's four edges
constexpr Px kLock{0, 0, 200, -1};     // the lock overlay
constexpr Px kError{0, 200, 0, -1};    // the error overlay
constexpr Px kTitle{200, 200, 0, -1};  // the group's title bar background
// The `box` background's border sizes: left, top, right, bottom.
constexpr int kBoxLeft = 4, kBoxTop = 2, kBoxRight = 6, kBoxBottom = 3;
// The theme's `panel` entry and `group` entry.
constexpr int kColWidth = 40, kRowHeight = 30, kTitleHeight = 8;

// A window that hosts controls as the main window does. Its background's pixel at window position (x, y) is
// WindowPixel(x, y).
class TestHost : public wxPanel, public CControlHost
{
public:
    TestHost(wxWindow* parent, const wxPoint& origin, const wxSize& size);

    int GetHoldTime() const override { return 500; }
    CBackground& GetWindowBackground() override { return m_background; }
    wxPoint GetGridOrigin() const override { return m_origin; }

    static Px WindowPixel(int x, int y) { return Px{x % 251, y % 241, 60, -1}; }
    // The window background is not composed (as before the window has its size), or composed again.
    void SetBackgroundReady(bool ready);

private:
    CBackground m_background;
    wxPoint m_origin;
    wxSize m_size;
};

// The standard theme body: backgrounds, panel, group, lock, error and status entries. Tests that need another
// theme pass their own entries; the backgrounds are always there.
extern const char* const kStandardEntries;

// Replaces the reader of an indicator element (an empty reader: none) while it exists; the program's own reader
// comes back afterwards, so that later tests of the process see the real indicators.
class IndicatorReaderSwap
{
public:
    IndicatorReaderSwap(const wxString& name, IndicatorReader reader) : m_name(name)
    {
        if (const IndicatorReader* previous = FindIndicatorKind(name))
            m_previous = *previous;
        RegisterIndicatorKind(name, std::move(reader));
    }
    ~IndicatorReaderSwap() { RegisterIndicatorKind(m_name, m_previous); }
    IndicatorReaderSwap(const IndicatorReaderSwap&) = delete;
    IndicatorReaderSwap& operator=(const IndicatorReaderSwap&) = delete;

private:
    wxString m_name;
    IndicatorReader m_previous;
};

class ControlsTest : public testing::Test
{
protected:
    ControlsTest();
    ~ControlsTest() override;

    // Writes and loads a theme made of the backgrounds and the given entries.
    void LoadTheme(const std::string& entries);
    // Lays out a panel element given as text, in the test host.
    CPanel& LoadPanel(const std::string& panelXml);
    // The controls of the last panel, in the order they were built.
    const std::vector<CBaseCtrl*>& Controls() const { return m_panel->GetControls(); }
    // The control at a grid cell of the last panel; fails the test when there is none.
    CBaseCtrl* ControlAt(int row, int col) const;
    // The control's seven paint steps, run into a memory bitmap of its client size.
    static wxImage Paint(CBaseCtrl& control);
    // The window background's pixel behind a pixel of a control at its grid cell.
    Px BehindControl(const CBaseCtrl& control, int x, int y) const;
    // Destroys the panel and the window with its controls (fixtures that own hosts call it first).
    void DestroyWindow();

    orvtest::LogCapture m_log;
    themetest::ThemeFiles m_files;
    wxFrame* m_frame = nullptr;
    TestHost* m_host = nullptr;
    wxPoint m_origin{7, 5};
    std::unique_ptr<wxXmlNode> m_document;
    std::unique_ptr<CPanel> m_panel;
};
}  // namespace controltest
