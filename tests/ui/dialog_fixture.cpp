/*
 * Writes a small theme to disk for dialog tests and steers modal dialogs from inside their own
 * loops. The constructor writes one background directory per look and then the style index. It
 * also swaps out the modal hook, and the destructor restores it. WriteStyles only rewrites files,
 * so LoadTheme must follow it before a dialog sees new entries. DriveModal's hook counts each run,
 * arms the Failsafe against that dialog and calls the test's driver, which feeds input through
 * Click, ClickId and Type.
 */
#include "ui/dialog_fixture.h"

#include <wx/evtloop.h>

#include "support/wait_until.h"
#include "theme/style_registry.h"

namespace uitest
{
// Used whenever WriteStyles gets an empty string. WriteStyles declares every background named
// here, and "f" is the only font.
const char* const DialogFixture::kDefaultEntries = R"(
  <contextmenu background="dlg" button-width="150" button-height="40">
    <button background="key" background-select="key-sel" background-hover="key-hov"
            background-hover-select="key-hovsel" font="f"/>
  </contextmenu>
  <password background="dlg" button-width="60" button-height="50">
    <keyboard background="key" font="f"/>
    <title font="f"/>
    <password font="f"/>
    <ok background="okbg"/>
    <cancel background="cancelbg"/>
  </password>
  <setup background="dlg" button-width="60" button-height="50">
    <keyboard background="key" font="f"/>
    <title font="f"/>
    <text font="f"/>
    <ok background="okbg"/>
    <cancel background="cancelbg"/>
  </setup>
  <messagebox background="dlg" button-width="70" button-height="45">
    <ok background="okbg"/>
    <text font="f"/>
  </messagebox>)";

namespace
{
// The image's size is what a test reads back as the look's natural size. The index names only a
// middle piece, so the look has no borders.
void Middle(themetest::ThemeFiles& files, const std::string& name, int width, int height)
{
    files.Png("themes/varnek/" + name + "/m.png", width, height, 90, 90, 120);
    files.Xml("themes/varnek/" + name + "/index.xml", "<background><m file=\"m.png\"/></background>");
}
}  // namespace

DialogFixture::DialogFixture()
{
    Middle(m_files, "key", 10, 10);
    Middle(m_files, "key-sel", 11, 11);
    Middle(m_files, "key-hov", 12, 12);
    Middle(m_files, "key-hovsel", 13, 13);
    Middle(m_files, "okbg", 90, 60);
    Middle(m_files, "cancelbg", 80, 60);
    std::string skin = "<background>";
    // Each slot gets its own 6 x 6 image and an entry in the index. These 6-pixel borders are the
    // margins that the layout checks add around the content.
    for (const char* slot : {"tl", "t", "tr", "l", "r", "bl", "b", "br"})
    {
        m_files.Png(std::string("themes/varnek/dlg/") + slot + ".png", 6, 6, 30, 30, 40);
        skin += std::string("<") + slot + " file=\"" + slot + ".png\"/>";
    }
    m_files.Xml("themes/varnek/dlg/index.xml", skin + "<m color=\"#202028\"/></background>");
    WriteStyles(std::string());
    // No hook runs until DriveModal is called. The hook that was in force before the fixture is
    // kept for the destructor to put back.
    m_previousHook = CBaseDialog::SetModalHook(nullptr);
}

DialogFixture::~DialogFixture()
{
    m_failsafe.Stop();
    CBaseDialog::SetModalHook(m_previousHook);
}

void DialogFixture::WriteStyles(const std::string& dialogEntries)
{
    std::string backgrounds;
    for (const char* name : {"frame", "key", "key-sel", "key-hov", "key-hovsel", "okbg", "cancelbg", "dlg"})
        backgrounds += std::string("<background name=\"") + name + "\"/>";
    m_files.Xml("themes/varnek/index.xml", "<style>" + backgrounds +
                                               "<font name=\"f\" size=\"10\" color=\"#ffffff\"/>" +
                                               "<panel background=\"frame\"/>" +
                                               (dialogEntries.empty() ? kDefaultEntries : dialogEntries) + "</style>");
}

void DialogFixture::LoadTheme()
{
    // Destroy comes first so that Create builds a new registry from the files as they are now, not
    // the one loaded before the last WriteStyles.
    CStyleRegistry::Destroy();
    CStyleRegistry::Create()->LoadStyleDirectory(m_files.Dir("themes/varnek"));
}

void DialogFixture::DriveModal(std::function<void(CBaseDialog&)> driver)
{
    // The hook keeps this fixture and a copy of the driver, and a later DriveModal replaces it.
    // The driver runs inside the loop, so it must end the dialog itself; otherwise the failsafe
    // does so 10000 ms later.
    CBaseDialog::SetModalHook([this, driver](CBaseDialog& dialog) {
        ++modalRuns;
        m_failsafe.dialog = &dialog;
        m_failsafe.StartOnce(10000);
        driver(dialog);
    });
}

void DialogFixture::Drain()
{
    for (int round = 0; round < 20; ++round)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool DialogFixture::RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // An active local loop lets Yield and timers run even when no main loop is running. WaitUntil
    // polls the lambda until it returns true or the timeout passes.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    return orvtest::WaitUntil(
        [&] {
            loop.Yield(true);
            wxTheApp->ProcessPendingEvents();
            return condition();
        },
        timeout);
}

void DialogFixture::Failsafe::Notify()
{
    ADD_FAILURE() << "a modal loop was still running after 10 s";
    // The weak reference turns null once the dialog is destroyed, so only a live dialog still
    // inside its loop is ended.
    if (dialog && dialog->IsModalRunning())
        dialog->EndDialog(kStuck);
}

void DialogFixture::Click(CBaseDialog& dialog, const wxString& label)
{
    CButtonDialog* button = dialog.FindButton(label);
    ASSERT_TRUE(button) << label;
    // The point is one pixel inside the button's top-left corner. Pressing and releasing over the
    // same button makes it act.
    dialog.HoverAt(button->GetRect().GetPosition() + wxPoint(1, 1));
    dialog.Press();
    dialog.Release();
}

void DialogFixture::ClickId(CBaseDialog& dialog, int id)
{
    for (const auto& button : dialog.GetButtons())
    {
        if (button->GetId() != id)
            continue;
        dialog.HoverAt(button->GetRect().GetPosition() + wxPoint(1, 1));
        dialog.Press();
        dialog.Release();
        return;
    }
    ADD_FAILURE() << "no button with id " << id;
}

void DialogFixture::Type(CBaseDialog& dialog, int key)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(event);
}
}  // namespace uitest
