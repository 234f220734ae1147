#pragma once
// CWheelRangeQuery: asks a wheel's first link for the variable's range, scale and step on a worker thread, so that
// no paint, mouse handler or link callback ever waits for the device. The wheel asks when it needs a range and has
// none; the worker's answers come back to the GUI thread as an event, and the wheel takes them there. A failed
// query is asked again only on a later request, at most once a second.
//
// Thread contract: Ask, Take and destruction on the GUI thread; the worker only calls the link's queries and
// queues the event. The owner destroys the query before its link set, which joins the worker.
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <wx/event.h>
#include <wx/string.h>

class COrvLinkBase;

// Queued to the owner when a worker has answers (or failed).
wxDECLARE_EVENT(EVT_WHEEL_RANGE_ANSWERED, wxThreadEvent);

class CWheelRangeQuery
{
public:
    // Shortest time between two queries of the device after one failed.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    struct Answers
    {
        bool rangeOk = false;
        wxString range;
        std::optional<wxString> logScale;  // none when the device did not answer
        std::optional<wxString> step;
    };

    explicit CWheelRangeQuery(wxEvtHandler* owner) : m_owner(owner) {}
    ~CWheelRangeQuery();
    CWheelRangeQuery(const CWheelRangeQuery&) = delete;
    CWheelRangeQuery& operator=(const CWheelRangeQuery&) = delete;

    // Starts a worker that asks the link, unless one is running or the last one failed less than the retry
    // interval ago. askStep: the step is wanted too. True when a worker was started.
    bool Ask(COrvLinkBase* link, bool askStep);
    // The answers of the last worker, once; none while it runs or after they were taken.
    std::optional<Answers> Take();
    // The owner's verdict on the answers it took: unusable answers hold the next query back for the retry
    // interval.
    void SetUsable(bool usable);
    // A worker is running or its answers wait to be taken.
    bool IsBusy() const;
    // Number of workers started, for tests.
    int GetQueryCount() const { return m_queries; }

private:
    void Run(COrvLinkBase* link, bool askStep);
    void Join();

    wxEvtHandler* const m_owner;
    std::thread m_worker;
    mutable std::mutex m_lock;
    bool m_running = false;             // guarded by m_lock
    std::optional<Answers> m_answers;   // guarded by m_lock
    std::chrono::steady_clock::time_point m_lastFailure;  // GUI thread
    bool m_failed = false;                                 // GUI thread
    int m_queries = 0;                                     // GUI thread
};
