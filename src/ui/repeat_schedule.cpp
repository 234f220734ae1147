/*
 * Drives a held key's repeat timer. Start arms the first delay. The first Tick after it only
 * halves the interval and asks for a restart, without acting. Every later Tick acts, and every
 * kTicksPerSpeedUp ticks it halves the interval again, down to kShortest.
 */
#include "ui/repeat_schedule.h"

#include <algorithm>

void CRepeatSchedule::Start()
{
    m_phase = Waiting;
    m_interval = kFirstDelay;
    m_ticks = 0;
}

CRepeatSchedule::Step CRepeatSchedule::Tick()
{
    Step step;
    if (m_phase == Idle)
        return step;
    if (m_phase == Waiting)
    {
        m_phase = Repeating;
        m_ticks = 0;
        m_interval /= 2;
        step.restart = true;
        step.interval = m_interval;
        return step;
    }
    if (++m_ticks == kTicksPerSpeedUp)
    {
        m_ticks = 0;
        // Integer halving from 250 gives 125, 62, 31, 15, then 7, which is raised to kShortest 10,
        // where the interval stays.
        m_interval = std::max(m_interval / 2, kShortest);
        step.restart = true;
        step.interval = m_interval;
    }
    step.act = true;
    return step;
}
