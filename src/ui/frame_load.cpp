// Opening a project: the source becomes a project directory and its application document, the theme is chosen
// and loaded, the hosts and panels are built, and the window sizes itself around the first panel.
#include <map>

#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/xml/xml.h>

#include "controls/panel.h"
#include "links/host_list.h"
#include "storage/container_types.h"
#include "storage/user_report.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"
#include "ui/frame.h"

namespace
{
const char kPackageExtension[] = "darevirudu";
const char kApplicationDocument[] = "index.xml";
const char kInvalidSource[] = "Invalid File/Directory";
const char kNoDocument[] = "Invalid File/Directory\nFile index.xml not found.";
const char kInvalidDocument[] = "Invalid file index.xml.\nSee varnekorvpanel.log for more details.";

// The container type under which a package with this spelling of the extension is found. Each spelling is
// registered once per process: the container table never forgets a row, and a reloaded project would otherwise
// add one at every load.
int PackageType(const wxString& extension)
{
    static std::map<wxString, int> types;
    const auto found = types.find(extension);
    if (found != types.end())
        return found->second;
    return types[extension] = AddContainerAlias(extension);
}

// The project directory named by a directory or package source. A package file is named with the extension as
// the operator wrote it (file names are case-sensitive here), else with the usual lower-case spelling.
CDir ProjectDirectoryOf(const CDir& container, const wxString& name, const wxString& extension)
{
    if (!extension.empty() && extension != kPackageExtension)
    {
        const CDir exact = container.GetDir(name, PackageType(extension), true);
        if (exact.IsOk())
            return exact;
    }
    return container.GetDir(name, PackageType(kPackageExtension), true);
}

void Fail(const wxString& text)
{
    ReportToUser(ReportKind::Error, text);
}
}  // namespace

bool CFrame::LoadApplication(const wxString& source)
{
    wxString documentName;
    if (!OpenProjectDirectory(source, documentName))
        return false;
    std::unique_ptr<wxXmlNode> root = ReadApplication(documentName);
    if (!root || !ExpandIncludes(root.get(), m_projectDir))
        return false;
    const wxString title = root->GetAttribute("title", wxString());
    SetTitle(title.empty() ? wxString(kCaption) : wxString::Format("%s - %s", kCaption, title));
    CStyleRegistry* styles = CStyleRegistry::Create();
    if (!styles->LoadProjectTheme(root.get(), m_projectDir))
    {
        Fail(CStyleRegistry::kInvalidStyleDirectory);
        return false;
    }
    TakeWindowBackground();
    LoadChildren(root.get());
    BuildWindowSizer();
    PlaceWindow();
    if (CHostList* hosts = CHostList::Get())
        hosts->StartAll();
    return true;
}

// Steps from the source to the project directory and the name of its application document in it.
bool CFrame::OpenProjectDirectory(const wxString& source, wxString& documentName)
{
    wxFileName path(source);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    const CDir container(path.GetPath());
    if (!container.IsValid())
        return false;
    const wxString extension = path.GetExt();
    if (extension.empty() || extension.IsSameAs(kPackageExtension, false))
    {
        m_projectDir = ProjectDirectoryOf(container, path.GetName(), extension);
        if (!m_projectDir.IsOk())
        {
            Fail(kInvalidSource);
            return false;
        }
        documentName = kApplicationDocument;
    }
    else
    {
        m_projectDir = container;
        documentName = path.GetFullName();
    }
    if (!m_projectDir.FileExists(documentName))
    {
        Fail(kNoDocument);
        return false;
    }
    return true;
}

// The application document's root, or null after the operator was told.
std::unique_ptr<wxXmlNode> CFrame::ReadApplication(const wxString& documentName)
{
    std::unique_ptr<wxXmlNode> root = LoadXmlFile(m_projectDir, documentName);
    if (root && root->GetName() != "application")
    {
        wxLogError("No application defined at root XML");
        root.reset();
    }
    if (!root)
    {
        Fail(kInvalidDocument);
        return nullptr;
    }
    // Messages about the document name the file that was read.
    root->DeleteAttribute(kFilePathAttribute);
    root->AddAttribute(kFilePathAttribute,
                       wxString::Format("%s%c%s", m_projectDir.GetPath(), wxFILE_SEP_PATH, documentName));
    return root;
}

// The window background is the `panel` style entry's; the last `background` attribute wins.
void CFrame::TakeWindowBackground()
{
    const wxXmlNode* style = CStyleRegistry::Get()->GetStyle("panel");
    if (!style)
        return;
    for (const wxXmlAttribute* attribute = style->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName().IsSameAs("background", false))
            m_background = CStyleRegistry::Get()->GetBackground(attribute->GetValue());
    }
}

// The children of the application element in document order: hosts, then panels.
void CFrame::LoadChildren(wxXmlNode* root)
{
    m_panelsSizer = new wxBoxSizer(wxVERTICAL);
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = child->GetName();
        if (name.IsSameAs("hosts", false) || name.IsSameAs("host", false))
        {
            if (name.IsSameAs("host", false))
                wxLogWarning("tag %s is deprecated, please use 'hosts' at %s", name, NodeLocation(child));
            if (CHostList* hosts = CHostList::Get())
                hosts->Load(child);
        }
        else if (!LoadPanel(child))
            wxLogError("Unexpected tag %s at %s", name, NodeLocation(child));
    }
}

// False when the element is no panel; a panel without a usable name is reported and skipped.
bool CFrame::LoadPanel(wxXmlNode* element)
{
    if (!element->GetName().IsSameAs("panel", false))
        return false;
    const wxString name = element->GetAttribute("name", wxString());
    if (name.empty())
    {
        wxLogError("Error Panel with no name at %s", NodeLocation(element));
        return true;
    }
    if (m_panels.count(name))
    {
        wxLogError("Error Panel %s already exist at %s", name, NodeLocation(element));
        return true;
    }
    auto panel = std::make_unique<CPanel>(this);
    panel->Load(element);
    if (!m_visible)
    {
        m_visible = panel.get();
        m_panelsSizer->Add(panel->GetSizer());
        ResizeToPanel(panel->GetSizer()->GetMinSize());
    }
    else
        panel->GetSizer()->ShowItems(false);
    m_panels[name] = std::move(panel);
    return true;
}

// Borders of the theme's background around the panels, with room for the logo on the left.
void CFrame::BuildWindowSizer()
{
    m_panelsSizer->Layout();
    const wxSize leftTop = m_background.IsEmpty() ? wxSize() : m_background.GetLeftTop();
    const wxSize rightBottom = m_background.IsEmpty() ? wxSize() : m_background.GetRightBottom();
    const int leftSpacer = std::max(m_logoRect.width, leftTop.x);
    auto* across = new wxBoxSizer(wxHORIZONTAL);
    across->AddSpacer(leftSpacer);
    across->Add(m_panelsSizer, 1, wxEXPAND);
    across->AddSpacer(rightBottom.x);
    auto* down = new wxBoxSizer(wxVERTICAL);
    down->AddSpacer(leftTop.y);
    down->Add(across, 1, wxEXPAND);
    down->AddSpacer(rightBottom.y);
    SetSizer(down);
    m_gridOrigin = wxPoint(leftSpacer, leftTop.y);
    Layout();
}

void CFrame::ShowPanel(const wxString& name)
{
    CPanel* panel = FindPanel(name);
    if (!panel)
    {
        wxLogError("Panel %s not found", name);
        return;
    }
    if (!m_panelsSizer)
        return;
    Freeze();
    if (m_visible)
    {
        m_visible->GetSizer()->ShowItems(false);
        m_panelsSizer->Detach(m_visible->GetSizer());
    }
    m_visible = panel;
    m_panelsSizer->Add(panel->GetSizer());
    panel->GetSizer()->ShowItems(true);
    m_panelsSizer->Layout();
    ResizeToPanel(panel->GetSizer()->GetMinSize());
    Layout();
    Refresh();
    Thaw();
}
