/*
 * Implements the shared test helpers. It parses text into wxXmlNode trees, finds elements depth
 * first, and renders link values as text. It also wraps the device simulator. LinkSetsTest keeps
 * each parsed document in m_documents next to the link set read from it, so the nodes outlive the
 * links built over them. RecordingTarget guards its event list with one mutex, so host threads can
 * record while a test reads.
 */
#include "links_fixture.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <algorithm>

#include "links/orv_link_base.h"
#include "support/wait_until.h"

namespace linktest
{
// The document is loaded with no flags. A parse failure gives null instead of failing the test,
// and the caller decides what that means.
std::unique_ptr<wxXmlNode> ParseXml(const std::string& text)
{
    wxStringInputStream input(wxString::FromUTF8(text));
    wxXmlDocument document;
    if (!document.Load(input, "UTF-8", 0))
        return nullptr;
    // DetachRoot hands the root to the caller, so it survives the local document going out of
    // scope.
    return std::unique_ptr<wxXmlNode>(document.DetachRoot());
}

namespace
{
// The search is pre-order, checking the node before its children. `index` is shared by reference
// across the whole walk and counts down only on matching nodes. For example, with index 1 and two
// `seq` elements, the first match compares 1 with 0 and goes on with index 0, and the second match
// returns.
wxXmlNode* Find(wxXmlNode* node, const wxString& name, int& index)
{
    if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name && index-- == 0)
        return node;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (wxXmlNode* found = Find(child, name, index))
            return found;
    }
    return nullptr;
}
}  // namespace

wxXmlNode* FindElement(wxXmlNode* root, const wxString& name, int index)
{
    // `index` is taken by value, so the recursive countdown never changes the caller's argument.
    return root ? Find(root, name, index) : nullptr;
}

void RecordingTarget::Record(const char* event)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(event);
}

std::vector<std::string> RecordingTarget::Events() const
{
    // Events returns a copy made under the lock, so callers can iterate it while host threads keep
    // recording.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

int RecordingTarget::Count(const std::string& event) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
}

void RecordingTarget::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

std::string LinkedElement::Text() const
{
    wxString text;
    // A negative result means some top-level link has no value.
    if (CLinkSet::GetValueString(m_set.GetLinks(), text) < 0)
        return "<none>";
    return std::string(text.utf8_str());
}

LinkSetsTest::~LinkSetsTest()
{
    m_elements.clear();
    m_hosts.Clear();
}

void LinkSetsTest::LoadHosts(const std::string& document)
{
    auto hosts = ParseXml(document);
    // ASSERT_NE returns from this void function, so a document that does not parse is never loaded
    // into the hosts.
    ASSERT_NE(hosts, nullptr) << document;
    m_hosts.Load(hosts.get());
}

LinkedElement& LinkSetsTest::Read(const std::string& document, int expected)
{
    // The document is stored before Init and the element is stored even when Init fails, so tests
    // can still inspect `m_elements.back()`.
    m_documents.push_back(ParseXml(document));
    wxXmlNode* root = m_documents.back().get();
    EXPECT_NE(root, nullptr) << document;
    wxXmlNode* button = FindElement(root, "button");
    m_elements.push_back(std::make_unique<LinkedElement>(&m_hosts));
    // The first `button` is read if there is one, otherwise the root. Either way the found node's
    // links are read.
    EXPECT_EQ(m_elements.back()->Init(button ? button : root), expected) << document << "\n" << m_log.Dump();
    return *m_elements.back();
}

void OneHostTest::LoadHost(int port, const std::string& attributes)
{
    // `attributes` are pasted into the host element unchanged, so the caller supplies complete
    // attribute text.
    LoadHosts("<hosts><host alias='A' host='127.0.0.1' port='" + std::to_string(port) + "' " + attributes +
              "/></hosts>");
    m_hosts.SetPollInterval(20);
    Host().SetAnswerTimeout(300);
}

bool OneHostTest::Shows(LinkedElement& element, const std::string& text)
{
    return orvtest::WaitUntil([&] { return element.Text() == text; });
}

void OneHostTest::StartAndConnect()
{
    m_hosts.StartAll();
    // Connection is detected only through this exact log line.
    ASSERT_TRUE(m_log.WaitFor("Host A connected !")) << m_log.Dump();
}

std::string ValueOf(COrvLinkBase* link)
{
    wxString value;
    if (link->GetValue(value) < 0)
        return "<none>";
    return std::string(value.utf8_str());
}

Simulator::Simulator(const std::string& variables, devicesim::ServerOptions options)
{
    std::string error;
    EXPECT_TRUE(m_model.Load(variables, error)) << error;
    // This overrides any caller option, so the meters never change values on their own.
    options.meterPeriodMs = 0;
    m_server = std::make_unique<devicesim::DeviceServer>(m_model, options);
    EXPECT_TRUE(m_server->Start(error)) << error;
}

std::string Simulator::Value(const std::string& name)
{
    devicesim::VariableSpec spec;
    return m_model.Find(name, spec) ? spec.value : "<unknown>";
}

bool Simulator::Restart()
{
    std::string error;
    // Start is called again on the same server object, which keeps the port it had before.
    const bool started = m_server->Start(error);
    EXPECT_TRUE(started) << error;
    return started;
}

std::string HostsXml(const std::vector<std::pair<std::string, int>>& hosts)
{
    std::string text = "<hosts>";
    for (const auto& host : hosts)
        text += "<host alias=\"" + host.first + "\" host=\"127.0.0.1\" port=\"" + std::to_string(host.second) + "\"/>";
    return text + "</hosts>";
}
}  // namespace linktest
