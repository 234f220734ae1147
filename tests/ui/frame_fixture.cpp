/*
 * Sets up and tears down what a main-window test needs around the window. The constructor writes
 * the theme files and two empty directories, binds THEME to the themes directory, and sends
 * operator reports into m_reports. It also makes a settings file of the fixture the global
 * configuration. The destructor deletes any frame first, then undoes the rest. NewFrame,
 * LoadedFrame and DeleteFrame share m_frame, so the fixture holds at most one window at a time.
 */
#include "ui/frame_fixture.h"

#include <wx/fileconf.h>

#include "links/host_list.h"
#include "theme/style_registry.h"
#include "ui/frame.h"

namespace uitest
{
FrameFixture::FrameFixture()
{
    WriteTheme();
    // The .keep files make container/ and bare/ exist; bare/ is the empty THEME root that
    // UseThemesWithoutVarnek binds.
    m_files.Write("container/.keep", "");
    m_files.Write("bare/.keep", "");
    m_roots = std::make_unique<themetest::RootsForTest>(
        std::vector<std::pair<std::string, std::string>>{{"THEME", m_files.Sub("themes")}});
    // The old report function is kept for the destructor to restore; each report's text is
    // recorded and its kind ignored.
    m_previousReport = SetUserReport([this](ReportKind, const wxString& text) { m_reports.push_back(text); });
    // Set returns the previous global object, which the destructor puts back.
    m_previousConfig = wxConfigBase::Set(
        new wxFileConfig(wxString(), wxString(), m_files.Sub("settings.conf"), wxString(), wxCONFIG_USE_LOCAL_FILE));
    m_hosts = std::make_unique<CHostList>();
}

FrameFixture::~FrameFixture()
{
    // The frame goes while the host table, style registry and configuration it may use still
    // exist.
    DeleteFrame();
    m_hosts.reset();
    CStyleRegistry::Destroy();
    // Set reinstalls the previous configuration and returns the fixture's own, which is deleted
    // here.
    delete wxConfigBase::Set(m_previousConfig);
    SetUserReport(m_previousReport);
}

void FrameFixture::WriteTheme()
{
    // Each slot's size is its border piece; for example "tl" at 50x20 gives the left border 50 and
    // a top-left corner 20 high.
    const std::pair<const char*, wxSize> slots[] = {
        {"tl", {50, 20}}, {"t", {4, 20}},   {"tr", {10, 20}}, {"l", {50, 4}},
        {"r", {10, 4}},   {"bl", {50, 12}}, {"b", {4, 12}},   {"br", {10, 12}},
    };
    std::string skin = "<background>";
    for (const auto& slot : slots)
    {
        m_files.Png(std::string("themes/varnek/frame/") + slot.first + ".png", slot.second.x, slot.second.y, 40, 40,
                    48);
        skin += std::string("<") + slot.first + " file=\"" + slot.first + ".png\"/>";
    }
    skin += "<m color=\"#202028\"/></background>";
    m_files.Xml("themes/varnek/frame/index.xml", skin);
    // The theme's index names a background "frame" and makes panel use it.
    m_files.Xml("themes/varnek/index.xml", "<style><background name=\"frame\"/><panel background=\"frame\"/></style>");
}

std::string FrameFixture::Project(const std::string& dir, const std::string& xml, const std::string& file)
{
    // Calling again with another file name adds a second document to the same directory.
    m_files.Write("container/" + dir + "/" + file, xml);
    return InContainer(dir);
}

void FrameFixture::UseThemesWithoutVarnek()
{
    // The old binding is released before the new one is made, so two bindings of THEME never exist
    // at once.
    m_roots.reset();
    m_roots = std::make_unique<themetest::RootsForTest>(
        std::vector<std::pair<std::string, std::string>>{{"THEME", m_files.Sub("bare")}});
}

void FrameFixture::SetSetting(const char* key, long value)
{
    wxConfigBase::Get(false)->Write(key, value);
}

long FrameFixture::GetSetting(const char* key) const
{
    // An absent key reads as -12345.
    return wxConfigBase::Get(false)->ReadLong(key, -12345);
}

CFrame* FrameFixture::NewFrame()
{
    DeleteFrame();
    m_frame = new CFrame(CFrame::kCaption);
    return m_frame;
}

CFrame* FrameFixture::LoadedFrame(const std::string& projectDir)
{
    CFrame* frame = NewFrame();
    // A failed load gives null, but the frame stays in m_frame and is deleted with the fixture.
    return frame->LoadApplication(wxString::FromUTF8(projectDir)) ? frame : nullptr;
}

void FrameFixture::DeleteFrame()
{
    // A test that destroyed the window itself must null m_frame first, or this deletes it again.
    delete m_frame;
    m_frame = nullptr;
}
}  // namespace uitest
