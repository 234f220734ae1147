// The demo project (examples/demo) against its theme and its simulated device (devices.conf): it opens without a
// message, every link reaches a host and a variable the simulator has, the toggles write what the device accepts,
// and exactly the loaded preset is lit.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "device_model.h"
#include "storage/dir.h"
#include "storage/xml_helpers.h"
#include "support/log_capture.h"
#include "theme/built_themes.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

using devicesim::DeviceModel;
using themetest::RootsForTest;

namespace
{
// ORV_EXAMPLES_DIR must be a string literal, since the concatenation with "/demo" happens at
// compile time.
const std::string kDemoDir = ORV_EXAMPLES_DIR "/demo";

struct Link
{
    std::string host, variable, value, valueoff;
};

std::string Inherited(const wxXmlNode* node, const char* name)
{
    // The attribute as GetInheritedAttribute resolves it, with an empty default, converted to
    // UTF-8.
    return std::string(GetInheritedAttribute(node, name, wxString(), true).utf8_str());
}

Link ReadLink(const wxXmlNode* link)
{
    return {Inherited(link, "host"), Inherited(link, "variable"), Inherited(link, "value"),
            Inherited(link, "valueoff")};
}

// The links directly inside an element.
std::vector<Link> LinksOf(const wxXmlNode* element)
{
    std::vector<Link> links;
    // Only direct children are scanned, and the name comparison ignores case, so "Link" matches
    // too.
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs("link", false))
            links.push_back(ReadLink(child));
    }
    return links;
}

// Depth-first in document order. The search goes on inside a matching element, so nested matches
// are found as well.
void Collect(const wxXmlNode* node, const char* name, std::vector<const wxXmlNode*>& found)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName().IsSameAs(name, false))
            found.push_back(child);
        Collect(child, name, found);
    }
}

std::vector<const wxXmlNode*> Elements(const wxXmlNode* root, const char* name)
{
    std::vector<const wxXmlNode*> found;
    Collect(root, name, found);
    return found;
}

bool SameText(const std::string& a, const std::string& b)
{
    // Decodes both strings as UTF-8 and compares them ignoring case, so "ON" and "on" match.
    return wxString::FromUTF8(a).IsSameAs(wxString::FromUTF8(b), false);
}

class DemoProject : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each ASSERT ends SetUp at its first failure. The includes are expanded in the loaded
        // tree before any test walks it, and a device load failure prints its error text.
        m_root = LoadXmlFile(m_dir, "index.xml");
        ASSERT_NE(m_root, nullptr);
        ASSERT_TRUE(ExpandIncludes(m_root.get(), m_dir));
        std::string error;
        ASSERT_TRUE(m_device.LoadFile(kDemoDir + "/devices.conf", error)) << error;
    }

    // A button is lit when every one of its links finds its value on the device (the comparison ignores case).
    bool Lit(const wxXmlNode* button) const
    {
        for (const Link& link : LinksOf(button))
        {
            std::string current;
            // A variable the device does not have counts as not lit. A button with no links is
            // lit, since the loop has nothing to reject.
            if (!m_device.Value(link.variable, current) || !SameText(current, link.value))
                return false;
        }
        return true;
    }

    // Presses a preset as the panel does: every link writes its value.
    void Press(const wxXmlNode* button)
    {
        for (const Link& link : LinksOf(button))
        {
            std::string stored;
            // An ASSERT in a void helper returns only from Press, so the calling test goes on
            // after a failed write.
            ASSERT_EQ(m_device.Write(link.variable, link.value, stored), DeviceModel::WriteResult::Stored)
                << link.variable;
        }
    }

    // The buttons that write several variables and have nothing to write when switched off.
    std::vector<const wxXmlNode*> Presets() const
    {
        std::vector<const wxXmlNode*> presets;
        for (const wxXmlNode* button : Elements(m_root.get(), "button"))
        {
            const std::vector<Link> links = LinksOf(button);
            // A preset here has two or more links and no valueoff on its first link. A toggle, by
            // contrast, has exactly one link with a valueoff.
            if (links.size() > 1 && links.front().valueoff.empty())
                presets.push_back(button);
        }
        return presets;
    }

    // Built from the demo path as a member initializer, before SetUp runs.
    CDir m_dir{wxString::FromUTF8(kDemoDir)};
    std::unique_ptr<wxXmlNode> m_root;
    DeviceModel m_device;
};

TEST_F(DemoProject, OpensWithItsThemeWithoutAMessage)
{
    RootsForTest roots{{{"THEME", themetest::BuiltThemesPath()}}};
    // Set up before the theme load, so the check below covers anything logged during it.
    orvtest::LogCapture log;
    CStyleRegistry registry;
    EXPECT_EQ(m_root->GetName(), "application");
    EXPECT_TRUE(registry.LoadProjectTheme(m_root.get(), m_dir));
    EXPECT_NE(registry.GetStyle("panel"), nullptr);
    EXPECT_TRUE(log.Records().empty()) << log.Dump();
}

TEST_F(DemoProject, EveryLinkReachesAHostAndAVariableOfTheSimulator)
{
    std::vector<std::string> aliases;
    for (const wxXmlNode* host : Elements(m_root.get(), "host"))
        aliases.push_back(std::string(host->GetAttribute("alias").utf8_str()));
    const std::vector<const wxXmlNode*> links = Elements(m_root.get(), "link");
    // More than 10 links keeps the loop from passing on a walk that found almost nothing.
    ASSERT_GT(links.size(), 10u);
    for (const wxXmlNode* element : links)
    {
        const Link link = ReadLink(element);
        // Each link's host must equal one host alias exactly, case included, because std::find
        // compares the strings as they are.
        EXPECT_NE(std::find(aliases.begin(), aliases.end(), link.host), aliases.end()) << link.variable;
        EXPECT_TRUE(m_device.Has(link.variable)) << link.variable;
    }
}

TEST_F(DemoProject, TogglesWriteWhatTheDeviceAcceptsAndLightOnlyWhenOn)
{
    int toggles = 0;
    for (const wxXmlNode* button : Elements(m_root.get(), "button"))
    {
        const std::vector<Link> links = LinksOf(button);
        // Only single-link buttons with a valueoff count as toggles; presets and other buttons are
        // skipped.
        if (links.size() != 1 || links.front().valueoff.empty())
            continue;
        ++toggles;
        const Link& link = links.front();
        std::string stored;
        // Writing value and then valueoff checks both directions: lit after on, dark after off.
        ASSERT_EQ(m_device.Write(link.variable, link.value, stored), DeviceModel::WriteResult::Stored);
        EXPECT_TRUE(Lit(button)) << link.variable;
        ASSERT_EQ(m_device.Write(link.variable, link.valueoff, stored), DeviceModel::WriteResult::Stored);
        EXPECT_FALSE(Lit(button)) << link.variable;
    }
    // At least 3 toggles, so the test cannot pass by finding none.
    EXPECT_GE(toggles, 3);
}

TEST_F(DemoProject, OnlyTheLoadedPresetIsLit)
{
    const std::vector<const wxXmlNode*> presets = Presets();
    ASSERT_GE(presets.size(), 2u);
    // as the device starts: its preset, the first one
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(Lit(presets[i]), i == 0) << presets[i]->GetAttribute("label");
    // After each press, only the pressed preset may be lit. Two presets whose links all match the
    // same values would fail here.
    for (const wxXmlNode* pressed : presets)
    {
        Press(pressed);
        for (const wxXmlNode* preset : presets)
            EXPECT_EQ(Lit(preset), preset == pressed)
                << pressed->GetAttribute("label") << " pressed, " << preset->GetAttribute("label");
    }
}
}  // namespace
