#pragma once
// CRangeQuery: the device queries of one control (a VU meter's range; a wheel's range, log scale and step), asked
// once on a worker thread of their own and cached.
//
// A device query waits for the device's answer, so it is never made where waiting does harm: not on a host or
// receive thread (the receive thread is the one that would read the answer), not inside a link callback (it holds
// the host's variables lock and the link callback lock), not in a paint or mouse handler (the GUI would freeze
// while the device is slow or gone). Instead:
// - a link callback or a press only notes that the answers are needed (NoteNeeded: any thread, never blocks);
// - the GUI thread calls Start, which asks the first link on a worker when the answers are needed and not cached;
//   the worker stores the answers and calls the `done` notifier (on the worker: it may only request a refresh);
// - the GUI thread then reads the cached answers (GetAnswers) and recomputes from the last value.
// A failed range query caches nothing: the need stays noted and is asked again at the next NoteNeeded, at most once
// per kRetryDelayMs. Forget drops the cached answers (a VU meter whose value is lost asks again with the next value).
//
// Thread contract: NoteNeeded, GetAnswers and IsNeeded from any thread; Start, Forget and Join on the GUI thread.
// Join (also run by the destructor) must run before the link that Start was given is deleted.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <wx/string.h>

class COrvLinkBase;

class CRangeQuery
{
public:
    // Which queries to ask, or-ed together. The range is always asked; it decides success.
    enum Query : unsigned
    {
        kRange = 1,
        kLogScale = 2,
        kStep = 4,
    };
    static constexpr int kRetryDelayMs = 1000;

    // The device's texts; a query that was not asked or failed leaves its text empty and its flag false.
    struct CAnswers
    {
        wxString m_range;
        wxString m_logScale;
        wxString m_step;
        bool m_logScaleAnswered = false;
        bool m_stepAnswered = false;
    };

    using Done = std::function<void()>;

    CRangeQuery(unsigned queries, Done done);
    // Joins a worker in progress.
    ~CRangeQuery();
    CRangeQuery(const CRangeQuery&) = delete;
    CRangeQuery& operator=(const CRangeQuery&) = delete;

    // The answers are needed (a value arrived, a press began). Any thread; never blocks.
    void NoteNeeded();
    // The answers are needed and not cached yet. Any thread.
    bool IsNeeded() const;
    // When needed, not cached, no worker running and the last failure at least kRetryDelayMs ago: asks `link` on a
    // worker and returns true. A null link (nothing to ask) caches empty answers at once, without a worker.
    bool Start(COrvLinkBase* link);
    // The cached answers; false while there are none. Any thread.
    bool GetAnswers(CAnswers& answers) const;
    // Drops the cached answers; a worker in progress keeps its answers to itself.
    void Forget();
    // Waits for a worker in progress.
    void Join();

    // How many workers were started: tests check that a control asks once. Any thread.
    int GetQueryCount() const { return m_queryCount.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void Ask(COrvLinkBase* link, unsigned generation);
    void Store(const CAnswers& answers, bool ok, unsigned generation);

    const unsigned m_queries;
    const Done m_done;
    std::atomic<bool> m_needed{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_queryCount{0};
    mutable std::mutex m_lock;  // guards the fields below
    bool m_cached = false;
    CAnswers m_answers;
    unsigned m_generation = 0;      // counts Forget calls: answers of an older generation are dropped
    Clock::time_point m_lastFailure;  // epoch: never failed
    bool m_failedOnce = false;
    std::thread m_worker;  // GUI thread only
};
