/*
 * Builds the window fixture for button tests: a simulated device with STATE and LABEL, the test
 * theme, a frame that counts button commands by id, and host A loaded at the device's port but
 * started only by Connect. Buttons are made on the frame from XML; Enter, Move, Down, Up and Leave
 * post mouse events and process them at once, and Changes counts device changes by variable name.
 */
#include "button_window_fixture.h"

#include <chrono>
#include <thread>

#include <wx/app.h>

#include "controls/command_ids.h"
#include "support/wait_until.h"

namespace buttontest
{
namespace
{
const char kVariables[] = "STATE 0\nLABEL \"ON\"\n";
}  // namespace

HostFrame::HostFrame() : wxFrame(nullptr, wxID_ANY, "buttons")
{
    // Activity and unlock commands are counted apart; any other command id lands in other.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() == ID_ACTIVITY)
            ++activity;
        else if (event.GetId() == ID_UNLOCK)
            ++unlock;
        else
            ++other;
    });
}

ButtonWindowTest::ButtonWindowTest(const std::string& buttonEntry, const std::string& moreEntries)
    : m_device(kVariables), m_theme(buttonEntry, moreEntries), m_frame(new HostFrame)
{
    AllocateCommandIds();
    // m_changes is touched only under m_changesLock, here and in Changes.
    m_listener = m_device.Model().AddListener([this](const std::string& name, const std::string&) {
        std::lock_guard<std::mutex> guard(m_changesLock);
        m_changes.push_back(name);
    });
    auto hosts = linktest::ParseXml(linktest::HostsXml({{"A", m_device.Port()}}));
    m_hosts.Load(hosts.get());
}

// The buttons and their links go first, then the hosts; the device and the theme last.
ButtonWindowTest::~ButtonWindowTest()
{
    delete m_frame;
    m_hosts.Clear();
    // Removed before the members are destroyed, so no change reaches the fixture after its body
    // ends.
    m_device.Model().RemoveListener(m_listener);
}

CButton* ButtonWindowTest::Make(const std::string& element)
{
    return Read(new CButton(m_frame, nullptr, nullptr), element);
}

CButton* ButtonWindowTest::Read(CButton* button, const std::string& element)
{
    // Each parsed document stays in m_documents until the fixture is destroyed.
    m_documents.push_back(linktest::ParseXml(element));
    wxXmlNode* node = m_documents.back().get();
    EXPECT_NE(node, nullptr) << element;
    button->SetSize(kButtonSize);
    button->ReadAttributes(node);
    button->ReadChildren(node);
    return button;
}

void ButtonWindowTest::Connect()
{
    m_hosts.StartAll();
    ASSERT_TRUE(m_log.WaitFor("Host A connected !")) << m_log.Dump();
}

void ButtonWindowTest::Post(CButton* button, wxEventType type, const wxPoint& at, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    // The left-button flag is set by hand so handlers see whether the button is held.
    event.m_leftDown = leftDown;
    event.SetEventObject(button);
    event.SetId(button->GetId());
    // Processing pending events right after posting means each helper returns only after the
    // button has handled the event.
    wxPostEvent(button, event);
    wxTheApp->ProcessPendingEvents();
}

void ButtonWindowTest::Enter(CButton* button, const wxPoint& at, bool leftDown)
{
    Post(button, wxEVT_ENTER_WINDOW, at, leftDown);
}

void ButtonWindowTest::Leave(CButton* button)
{
    Post(button, wxEVT_LEAVE_WINDOW, wxPoint(200, 200), false);
}

void ButtonWindowTest::Move(CButton* button, const wxPoint& at, bool leftDown)
{
    Post(button, wxEVT_MOTION, at, leftDown);
}

void ButtonWindowTest::Down(CButton* button, const wxPoint& at)
{
    Post(button, wxEVT_LEFT_DOWN, at, true);
}

void ButtonWindowTest::Up(CButton* button, const wxPoint& at)
{
    Post(button, wxEVT_LEFT_UP, at, false);
}

void ButtonWindowTest::PumpOnce()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ButtonWindowTest::PumpFor(int ms)
{
    // A predicate that never holds makes PumpUntil run for the full ms.
    PumpUntil([] { return false; }, ms);
}

int ButtonWindowTest::Changes(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_changesLock);
    return static_cast<int>(std::count(m_changes.begin(), m_changes.end(), name));
}
}  // namespace buttontest
