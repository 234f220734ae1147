// Opening a project from each kind of source, and every way opening can fail.
#include <filesystem>

#include "storage/compile.h"
#include "storage/dir.h"
#include "ui/frame.h"
#include "ui/frame_fixture.h"

namespace
{
// Reported when the source exists but the XML document to read does not, whether index.xml or a
// named .xml file.
const char kNoDocument[] = "Invalid File/Directory\nFile index.xml not found.";
// Reported when the document exists but is no usable project: malformed XML or a root other than
// application.
const char kInvalidDocument[] = "Invalid file index.xml.\nSee varnekorvpanel.log for more details.";

struct LoadCase
{
    const char* name;
    const char* source;  // inside the container directory
    bool varnek;         // THEME holds the "varnek" theme
    // The expected result of LoadApplication; a case that fails has no title or panel to check.
    bool loaded;
    const char* box;    // what the operator is told ("" for nothing); a prefix of the text
    const char* log;    // an error line expected ("" for none)
    const char* title;  // the window's title after a load
};

// The title is "VARNEK Orvanta Panel", with " - " and the application's title added when it has
// one. "Studio", "Studio/" and "Studio/index.xml" open the same project. "Pack" finds the package
// by its base name, and capital extensions are accepted.
const LoadCase kCases[] = {
    {"Directory", "Studio", true, true, "", "", "VARNEK Orvanta Panel - Studio"},
    {"DirectoryWithASlash", "Studio/", true, true, "", "", "VARNEK Orvanta Panel - Studio"},
    {"ItsIndexXml", "Studio/index.xml", true, true, "", "", "VARNEK Orvanta Panel - Studio"},
    {"AnotherXmlOfTheDirectory", "Studio/other.xml", true, true, "", "", "VARNEK Orvanta Panel - Other"},
    {"UntitledApplication", "Untitled", true, true, "", "", "VARNEK Orvanta Panel"},
    {"Package", "Pack.darevirudu", true, true, "", "", "VARNEK Orvanta Panel - Pack"},
    {"PackageByItsBaseName", "Pack", true, true, "", "", "VARNEK Orvanta Panel - Pack"},
    {"PackageNamedInCapitals", "Pack.DAREVIRUDU", true, true, "", "", "VARNEK Orvanta Panel - Pack"},
    {"PackageFileInCapitals", "Caps.DAREVIRUDU", true, true, "", "", "VARNEK Orvanta Panel - Caps"},
    {"Missing", "Nowhere", true, false, "Invalid File/Directory", "", ""},
    {"MissingPackage", "Nowhere.darevirudu", true, false, "Invalid File/Directory", "", ""},
    {"MissingXml", "Studio/nothere.xml", true, false, kNoDocument, "", ""},
    {"NoIndexXml", "Empty", true, false, kNoDocument, "", ""},
    {"BrokenXml", "Broken", true, false, kInvalidDocument, "", ""},
    {"WrongRoot", "WrongRoot", true, false, kInvalidDocument, "No application defined at root XML", ""},
    {"FailingInclude", "BadInclude", true, false, "Can not load file 'missing.xml' at ", "", ""},
    {"UnknownTheme", "Unknown", true, true, "", "Style \"nosuch\" not found, use default \"varnek\" theme!",
     "VARNEK Orvanta Panel"},
    {"NoVarnek", "Studio", false, false, "Invalid style directory.", "", ""},
    {"EmptyStyleIsVarnek", "EmptyStyle", true, true, "", "Style \"\" not found, use default \"varnek\" theme!",
     "VARNEK Orvanta Panel"},
};

class FrameLoadTest : public uitest::FrameFixture, public testing::WithParamInterface<LoadCase>
{
protected:
    void SetUp() override
    {
        // Studio holds two documents, so naming the directory opens index.xml while naming
        // other.xml opens that one.
        Project("Studio", "<application title='Studio'><panel name='Main'/></application>");
        Project("Studio", "<application title='Other'><panel name='Main'/></application>", "other.xml");
        Project("Untitled", "<application><panel name='Main'/></application>");
        // Only a non-XML file goes in, so the directory exists without an index.xml.
        Project("Empty", "not a project", "readme.txt");
        Project("Broken", "<application><panel");
        Project("WrongRoot", "<project><panel name='Main'/></project>");
        Project("BadInclude", "<application><file name='missing.xml'/></application>");
        Project("Unknown", "<application style='nosuch'><panel name='Main'/></application>");
        Project("EmptyStyle", "<application style=''><panel name='Main'/></application>");
        MakePackage("Pack", "Pack.darevirudu");
        MakePackage("Caps", "Caps.DAREVIRUDU");
        // Reports and log lines from building the projects and packages are dropped, so each case
        // sees only those of its own load.
        m_reports.clear();
        m_log.Clear();
    }

    // Compiles a project into its package and leaves only the package, under the file name given.
    void MakePackage(const std::string& name, const std::string& fileName)
    {
        const std::string dir = Project(name, "<application title='" + name + "'><panel name='Main'/></application>");
        // A failed assertion here ends only this helper, not SetUp.
        ASSERT_TRUE(CCompile(CDir(wxString::FromUTF8(dir))).Compile());
        // With the source directory gone, a load of the base name must find the package.
        std::filesystem::remove_all(dir);
        // Compile writes <name>.darevirudu beside the directory; the rename gives Caps its
        // capitalised extension.
        std::filesystem::rename(InContainer(name + ".darevirudu"), InContainer(fileName));
    }
};
}  // namespace

TEST_P(FrameLoadTest, OpensTheSourceOrTellsWhy)
{
    const LoadCase& c = GetParam();
    // This must come before NewFrame, so the frame sees the bare THEME root.
    if (!c.varnek)
        UseThemesWithoutVarnek();
    CFrame* frame = NewFrame();
    EXPECT_EQ(frame->LoadApplication(wxString::FromUTF8(InContainer(c.source))), c.loaded) << m_log.Dump();
    // A non-empty expected text demands exactly one report that starts with it; a prefix is enough
    // because some messages go on with a path.
    if (*c.box)
    {
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_TRUE(m_reports[0].StartsWith(c.box)) << m_reports[0];
    }
    else
    {
        EXPECT_TRUE(m_reports.empty()) << m_reports[0];
    }
    if (*c.log)
    {
        // Exactly one error-level line with that text; other log lines are not checked.
        EXPECT_EQ(m_log.Count(c.log, wxLOG_Error), 1) << m_log.Dump();
    }
    if (c.loaded)
    {
        EXPECT_EQ(frame->GetTitle(), c.title);
        // Every project that loads has a panel named Main.
        EXPECT_NE(frame->FindPanel("Main"), nullptr);
        EXPECT_TRUE(frame->GetProjectDir().IsOk());
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, FrameLoadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });
