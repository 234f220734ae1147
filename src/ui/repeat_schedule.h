#pragma once
// CRepeatSchedule: when a held dialog key acts again. 500 ms after the press the schedule switches to repeating
// every 250 ms without acting; from then on every tick acts, and every tenth tick halves the interval, down to
// 10 ms. A plain state machine: the key's timer feeds it its ticks and obeys the answer.
class CRepeatSchedule
{
public:
    static constexpr int kFirstDelay = 500;
    static constexpr int kShortest = 10;
    static constexpr int kTicksPerSpeedUp = 10;

    enum Phase
    {
        Idle,
        Waiting,    // the first delay after the press
        Repeating,  // acting on every tick
    };

    // What the timer does after a tick.
    struct Step
    {
        bool restart = false;  // stop and start again with `interval` (repeating)
        int interval = 0;
        bool act = false;  // the key acts on this tick
    };

    // The press: the first delay starts.
    void Start();
    void Stop() { m_phase = Idle; }
    Step Tick();

    Phase GetPhase() const { return m_phase; }
    int GetInterval() const { return m_interval; }

private:
    Phase m_phase = Idle;
    int m_interval = kFirstDelay;
    int m_ticks = 0;
};
