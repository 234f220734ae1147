// The notification flood of the simulated device: changes variables as fast as asked, so that every subscriber
// receives a stream of "!NAME=value" lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "device_server.h"
#include "device_session.h"

namespace devicesim
{
namespace
{
// A flood waits while a subscriber has this much still to send, so that it measures delivery, not queueing.
constexpr std::size_t kFloodHighWater = 1024 * 1024;
constexpr std::uint64_t kFloodBurst = 4096;  // notifications sent between two looks at the clock and the backlog
// A variable with a fractional range walks it in this many steps.
constexpr std::uint64_t kFractionSteps = 100;

std::string FormatNumber(double number)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", number);
    return text;
}

// The flood's nth value for a variable: within its range and of its kind, and different from the (n-1)th, so
// that every change is notified. A numeric variable walks its range (a 0;1 toggle alternates); a text variable
// takes the flood's running count as text.
std::string FloodValue(const VariableSpec& variable, std::uint64_t nth, std::uint64_t count)
{
    if (!variable.hasRange)
        return std::to_string(count);
    const double low = std::min(variable.min, variable.max);
    const double high = std::max(variable.min, variable.max);
    if (low == std::floor(low) && high == std::floor(high) && high - low < 1e15)
        return FormatNumber(low + static_cast<double>(nth % (static_cast<std::uint64_t>(high - low) + 1)));
    const double fraction = static_cast<double>(nth % (kFractionSteps + 1)) / kFractionSteps;
    return FormatNumber(low + (high - low) * fraction);
}
}  // namespace

void DeviceServer::StartFlood(double rate, const std::vector<std::string>& names)
{
    StopFlood();
    std::vector<std::string> chosen = names;
    if (chosen.empty())
    {
        for (const std::string& name : m_model.Names())
        {
            VariableSpec variable;
            if (m_model.Find(name, variable) && !variable.pollOnly && variable.meter == VariableSpec::Meter::None)
                chosen.push_back(variable.name);
        }
    }
    if (chosen.empty())
        return;
    std::lock_guard<std::mutex> guard(m_floodLock);
    m_floodStop = false;
    m_floodThread = std::thread([this, rate, chosen] { FloodLoop(rate, chosen); });
}

void DeviceServer::StopFlood()
{
    std::lock_guard<std::mutex> guard(m_floodLock);
    m_floodStop = true;
    if (m_floodThread.joinable())
        m_floodThread.join();
}

// True while a subscriber lags behind (or nobody is there to receive the flood).
bool DeviceServer::FloodBlocked()
{
    bool anyone = false;
    for (auto& session : Sessions())
    {
        if (session->IsClosed() || !session->IsLoggedIn())
            continue;
        anyone = true;
        if (session->Backlog() > kFloodHighWater)
            return true;
    }
    return !anyone;
}

// Once a second, at a given rate: the notifications asked for and not sent in that second, because a subscriber
// lagged (the flood held back) or the device itself could not produce them as fast. Counted and reported.
void DeviceServer::NoteFloodShortfall(double rate, std::uint64_t sentInSecond, double seconds)
{
    const double asked = rate * seconds;
    if (static_cast<double>(sentInSecond) >= asked * 0.99)
        return;
    const auto missing =
        static_cast<std::uint64_t>(asked) - std::min<std::uint64_t>(sentInSecond, static_cast<std::uint64_t>(asked));
    m_floodShortfall += missing;
    std::fprintf(stderr,
                 "varnekorvsim: the flood sent %llu of the %.0f notifications asked for in %.1f s (a subscriber "
                 "lagged or the device could not keep up)\n",
                 static_cast<unsigned long long>(sentInSecond), asked, seconds);
}

void DeviceServer::FloodLoop(double rate, std::vector<std::string> names)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto secondStart = start;
    std::uint64_t secondSent = 0;
    std::uint64_t sent = 0;
    std::size_t next = 0;
    std::vector<VariableSpec> variables(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        m_model.Find(names[i], variables[i]);
    std::vector<std::uint64_t> changes(names.size(), 1);
    while (!m_floodStop && !m_stop)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - secondStart).count();
        if (rate > 0 && elapsed >= 1.0)
        {
            NoteFloodShortfall(rate, sent - secondSent, elapsed);
            secondStart = Clock::now();
            secondSent = sent;
        }
        std::uint64_t due = sent + 256;
        if (rate > 0)
            due = static_cast<std::uint64_t>(rate * std::chrono::duration<double>(Clock::now() - start).count());
        if (due > sent && FloodBlocked())
        {
            // Nobody can take the lines now: keep the rate from here on instead of catching up in a burst later.
            if (rate > 0)
                start = Clock::now() -
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sent / rate));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (due <= sent)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // At most a short burst per turn, so that the backlog and the once-a-second count are looked at often
        // even when the device is far behind its rate.
        due = std::min(due, sent + kFloodBurst);
        for (; sent < due && !m_floodStop; ++sent)
        {
            m_model.Change(names[next], FloodValue(variables[next], changes[next]++, sent));
            next = (next + 1) % names.size();
            ++m_floodCount;
        }
    }
}
}  // namespace devicesim
