#pragma once
// Buttons as real windows in a small host frame, linked to an in-process device simulator. Mouse input is posted
// to a button as toolkit events and the event loop is pumped until a condition holds or a deadline passes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/xml/xml.h>

#include "button_theme.h"
#include "controls/button.h"
#include "controls/control_host.h"
#include "links/host_list.h"
#include "links_fixture.h"
#include "support/log_capture.h"

namespace buttontest
{
// The main window as the buttons see it: a configurable hold time, and a record of the notifications the buttons
// send it (processed at once, so a count read right after an action is final).
class HostFrame : public wxFrame, public CControlHost
{
public:
    HostFrame();
    int GetHoldTime() const override { return holdTime; }
    CBackground& GetWindowBackground() override { return m_background; }
    wxPoint GetGridOrigin() const override { return wxPoint(0, 0); }

    int holdTime = 40;
    int activity = 0;  // ID_ACTIVITY received
    int unlock = 0;    // ID_UNLOCK received
    int other = 0;     // any other command event that reached the frame

private:
    CBackground m_background;
};

// The size of every test button, and points on it: the middle of the "key" background and its frame.
const wxSize kButtonSize(100, 80);
const wxPoint kMiddle(50, 40);
const wxPoint kFrame(3, 40);

class ButtonWindowTest : public testing::Test
{
protected:
    // The device holds STATE (0 or 1) and LABEL; one host "A" is started on it.
    explicit ButtonWindowTest(const std::string& buttonEntry =
                                  "<button background=\"key\" background-select=\"lit\" background-hover=\"rim\"/>",
                              const std::string& moreEntries = std::string());
    ~ButtonWindowTest() override;

    // A button read from a `button` element (its links name host A), sized and idle.
    CButton* Make(const std::string& element);
    // The same for a button built by the test (a kind derived from the button, child of m_frame).
    CButton* Read(CButton* button, const std::string& element);
    // Starts the host and waits until it is connected.
    void Connect();

    // Mouse events posted to the button, each handled before the call returns.
    void Enter(CButton* button, const wxPoint& at, bool leftDown = false);
    void Leave(CButton* button);
    void Move(CButton* button, const wxPoint& at, bool leftDown);
    void Down(CButton* button, const wxPoint& at);
    void Up(CButton* button, const wxPoint& at);

    // Pumps the event loop until the condition holds; false when the deadline passed first.
    template <class Condition>
    bool PumpUntil(Condition condition, int timeoutMs = 5000);
    // Pumps the event loop for a while (for checking that something does NOT happen).
    void PumpFor(int ms);
    std::string DeviceValue(const std::string& name) { return m_device.Value(name); }
    void SetDeviceValue(const std::string& name, const std::string& value) { m_device.Model().Change(name, value); }
    // Device changes of a variable since the test began.
    int Changes(const std::string& name);

    orvtest::LogCapture m_log;
    linktest::Simulator m_device;
    ButtonTheme m_theme;
    CHostList m_hosts;
    HostFrame* m_frame;

private:
    void Post(CButton* button, wxEventType type, const wxPoint& at, bool leftDown);
    void PumpOnce();

    std::vector<std::unique_ptr<wxXmlNode>> m_documents;
    std::mutex m_changesLock;
    std::vector<std::string> m_changes;
    int m_listener = 0;
};

template <class Condition>
bool ButtonWindowTest::PumpUntil(Condition condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        PumpOnce();
    }
    return true;
}
}  // namespace buttontest
