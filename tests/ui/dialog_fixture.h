#pragma once
// What a dialog test needs: the main-window fixture with a theme whose dialog entries are all present (menu,
// keypad, setup, message box) and whose looks are told apart by the sizes of their images, and a way to drive a
// modal dialog from inside its own loop, with a failsafe that ends a loop nobody ended.
#include <chrono>
#include <functional>
#include <string>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "ui/base_dialog.h"
#include "ui/frame_fixture.h"

namespace uitest
{
class DialogFixture : public FrameFixture
{
protected:
    // Key looks: normal 10 x 10, select 11 x 11, hover 12 x 12, hover-select 13 x 13 (natural sizes); OK 90 x 60,
    // cancel 80 x 60; the dialog background has 6-pixel borders.
    DialogFixture();
    ~DialogFixture() override;

    // Rewrites the theme's index.xml with the given dialog entries (the default ones when empty).
    void WriteStyles(const std::string& dialogEntries);
    // Loads the registry from the test theme without a main window.
    void LoadTheme();

    // Every modal loop started from now on runs the driver once from inside; a loop still running 10 s later is
    // ended with kStuck and the test fails.
    void DriveModal(std::function<void(CBaseDialog&)> driver);
    int modalRuns = 0;
    static constexpr int kStuck = -77;

    static const char* const kDefaultEntries;

    // Handles what is queued now and what that queues in turn (a bounded number of rounds).
    static void Drain();
    // Runs the toolkit's loop (timers included) until the condition holds (5 s at most).
    static bool RunLoopUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Runs the toolkit's loop for a while (to see that something does NOT happen).
    static void RunLoopFor(int ms)
    {
        RunLoopUntil([] { return false; }, std::chrono::milliseconds(ms));
    }

    // The mouse over a button: moved there, pressed and released.
    static void Click(CBaseDialog& dialog, const wxString& label);
    static void ClickId(CBaseDialog& dialog, int id);
    // A key typed on the dialog.
    static void Type(CBaseDialog& dialog, int key);

private:
    class Failsafe : public wxTimer
    {
    public:
        wxWeakRef<CBaseDialog> dialog;
        void Notify() override;
    };

    CBaseDialog::ModalHook m_previousHook;
    Failsafe m_failsafe;
};
}  // namespace uitest
