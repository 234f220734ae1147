// A device that goes silent: the time from the device freezing (it stops reading and writing without closing) to
// every control of its host showing no value, beside the host's idle limit plus the answer time-out, in the same
// run. 50 subscribed variables, one link set each, the program's poll interval; after each freeze the host
// reconnects to the device (a new session works) before the next one.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "links/host.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "links_bench.h"

namespace
{
constexpr int kVariables = 50;
constexpr int kRuns = 3;
std::vector<double> g_lostMs;

std::string QuietVariables()
{
    std::string text;
    for (int i = 0; i < kVariables; ++i)
        text += "V" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text;
}

// Tells whether its control has a value now.
class CValueTarget : public CLinkTarget
{
public:
    void OnValue() { m_hasValue.store(true); }
    void OnNoValue() { m_hasValue.store(false); }
    std::atomic<bool> m_hasValue{false};
};

bool AllAre(const std::vector<std::unique_ptr<CValueTarget>>& targets, bool hasValue)
{
    return std::all_of(targets.begin(), targets.end(), [&](const auto& t) { return t->m_hasValue.load() == hasValue; });
}

// Waits until every target has (or has no) value; false after the time limit.
bool WaitAll(const std::vector<std::unique_ptr<CValueTarget>>& targets, bool hasValue, int limitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!AllAre(targets, hasValue))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void FreezeToNoValue(benchmark::State& state)
{
    CProgramLog log;
    BenchDevice device(QuietVariables());
    CHostList hosts;
    auto element = ParseDocument(HostsDocument({{"A", device.Port()}}));
    hosts.Load(element.get());
    std::vector<std::unique_ptr<wxXmlNode>> buttons;
    std::vector<std::unique_ptr<CValueTarget>> targets;
    std::vector<std::unique_ptr<CLinkSet>> sets;
    for (int i = 0; i < kVariables; ++i)
    {
        buttons.push_back(ParseDocument("<button><link host='A' variable='V" + std::to_string(i) + "'/></button>"));
        targets.push_back(std::make_unique<CValueTarget>());
        sets.push_back(std::make_unique<CLinkSet>(&hosts, targets.back().get()));
        sets.back()->SetCallbacks(&CValueTarget::OnValue, &CValueTarget::OnNoValue);
        sets.back()->Init(buttons.back().get());
    }
    hosts.StartAll();
    for (auto _ : state)
    {
        for (int run = 0; run < kRuns; ++run)
        {
            if (!WaitAll(targets, true, 15))
                break;
            const double lost = TimeMicros([&] {
                device.server->Freeze(0);
                return WaitAll(targets, false, 30);
            });
            if (lost < 0)
                break;
            g_lostMs.push_back(lost / 1000);
        }
    }
    sets.clear();
    hosts.Clear();
}

BENCHMARK(FreezeToNoValue)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv)
{
    RunBenchmarks(argc, argv);
    const double bound = CHost::kIdleLimitMs + COrvantaNotify::kAnswerTimeoutMs;
    std::printf("\nDevice frozen to every control of its host without value (%d variables):\n", kVariables);
    for (double ms : g_lostMs)
        std::printf("  %.0f ms\n", ms);
    if (g_lostMs.empty())
    {
        std::printf("  no run completed\n");
        return 1;
    }
    const double worst = *std::max_element(g_lostMs.begin(), g_lostMs.end());
    std::printf("idle limit + answer time-out: %.0f ms; worst %.0f ms, ratio %.3f (goal <= 1.10)\n", bound, worst,
                worst / bound);
    return 0;
}
