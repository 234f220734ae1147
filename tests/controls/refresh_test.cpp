// Refreshing from host threads: a flood of changes leaves at most one refresh event queued per control, the last
// value is what the control shows, and a refresh with a rectangle is warned about once.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"

namespace controltest
{
namespace
{
// A control whose text a test thread sets as a link callback would, counting the refresh events it handles.
class CFloodProbe : public CBaseCtrl
{
public:
    explicit CFloodProbe(wxWindow* parent) : CBaseCtrl(parent, nullptr, nullptr) {}

    // Any thread.
    void ShowText(const wxString& text, bool withRect)
    {
        SetLabelLines(wxArrayString(1, text));
        const wxRect rect(0, 0, 5, 5);
        Refresh(true, withRect ? &rect : nullptr);
    }
    int RefreshEvents() const { return m_refreshEvents; }

protected:
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() == EVT_CONTROL_REFRESH)
            ++m_refreshEvents;
        return CBaseCtrl::TryBefore(event);
    }

private:
    int m_refreshEvents = 0;  // GUI thread
};

class RefreshFlood : public ControlsTest
{
protected:
    static constexpr int kControls = 200;
    static constexpr int kThreads = 4;
    static constexpr int kRounds = 50;

    RefreshFlood()
    {
        for (int i = 0; i < kControls; ++i)
            m_probes.push_back(new CFloodProbe(m_host));
    }

    // Every thread floods its share of the controls; each control's last text is "last <index>".
    void Flood(bool withRect)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([this, t, withRect] {
                m_log.AttachThisThread();
                for (int round = 0; round <= kRounds; ++round)
                    for (int i = t; i < kControls; i += kThreads)
                    {
                        const bool last = round == kRounds;
                        m_probes[i]->ShowText(last ? wxString::Format("last %d", i) : wxString::Format("%d", round),
                                              withRect);
                    }
            });
        for (std::thread& thread : threads)
            thread.join();
    }

    std::vector<CFloodProbe*> m_probes;  // children of the host window
};

TEST_F(RefreshFlood, EachControlGetsOneRefreshAndShowsTheLastValue)
{
    for (int pass = 1; pass <= 2; ++pass)
    {
        Flood(false);
        for (CFloodProbe* probe : m_probes)
            ASSERT_TRUE(probe->IsRefreshPending());
        wxTheApp->ProcessPendingEvents();
        for (int i = 0; i < kControls; ++i)
        {
            EXPECT_EQ(m_probes[i]->RefreshEvents(), pass) << "control " << i;
            EXPECT_FALSE(m_probes[i]->IsRefreshPending());
            EXPECT_EQ(m_probes[i]->GetLabelLines(), wxArrayString(1, wxString::Format("last %d", i)));
        }
    }
}

TEST_F(RefreshFlood, RectangleFromAThreadIsWarnedAboutOnceAndTheWholeControlRefreshed)
{
    Flood(true);
    Flood(true);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_log.Count("CBaseCtrl::Refresh from thread does not supports rect"), 1) << m_log.Dump();
    for (CFloodProbe* probe : m_probes)
        EXPECT_EQ(probe->RefreshEvents(), 1);
}
}  // namespace
}  // namespace controltest
