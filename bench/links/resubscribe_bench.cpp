// Re-subscription after the device comes back: 1 000 variables, each with its own link, subscribed on one host.
// The device is stopped (every session closed) and started again on the same port; the figure is the time from
// the device accepting again to every link holding its value again. The floor is what any client needs at least:
// one connection with its handshake (greeting, FORCEREPLY, login) plus one round trip, taken by a raw client in
// turns with the figure. The host's thread is not started: the benchmark runs its poll cycle itself.
//
// Two more cases: 1 ms of latency on the device's side (the simulator's --latency: what arrives is handled 1 ms
// later, once per batch, as over a slow network path), and a delay of 1 ms before each answer (--delay): the
// simulator handles the lines of a session one after the other, so there the floor is that delay times the number
// of answers.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "links/host.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "links_bench.h"
#include "support/raw_line_client.h"

namespace
{
constexpr int kVariables = 1000;
constexpr std::uint64_t kAllValues = kVariables;

struct Figures
{
    double restartMs = 0, floorMs = 0, rawBatchMs = 0;
    int delayMs = 0;
    int latencyMs = 0;
    std::string load;
};
Figures g_figures[3];  // neither, latency, answer delay

std::string Variables()
{
    std::string text;
    for (int i = 0; i < kVariables; ++i)
        text += "V" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " " + five;
}

class CCountingTarget : public CLinkTarget
{
public:
    void OnValue() { m_values.fetch_add(1, std::memory_order_relaxed); }
    void OnNoValue() { m_noValues.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<std::uint64_t> m_values{0};
    std::atomic<std::uint64_t> m_noValues{0};
};

// Runs the host's poll cycle until the counter has grown by `count`; false after 10 s.
bool PollUntil(CHost& host, const std::atomic<std::uint64_t>& counter, std::uint64_t from, std::uint64_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.load() - from < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        host.Poll();
    }
    return true;
}

// One handshake and one read by a raw client: the least a reconnect costs.
bool HandshakeAndRoundTrip(int port)
{
    orvtest::RawLineClient client;
    std::string line;
    return client.Connect(port) && client.ReadLine(line) && client.Ask("FORCEREPLY") == "OK" &&
           client.Ask("LOGIN guest,guest") == "OK" && client.Ask("V1?") == "1";
}

// A raw client's whole session start: the handshake, the batch of every subscription, and every answer and
// current value read. What the device itself needs to serve the figure's work.
bool RawSubscriptionBatch(int port)
{
    orvtest::RawLineClient client;
    std::string line, batch;
    if (!(client.Connect(port) && client.ReadLine(line) && client.Ask("FORCEREPLY") == "OK" &&
          client.Ask("LOGIN guest,guest") == "OK"))
        return false;
    for (int i = 0; i < kVariables; ++i)
        batch += "V" + std::to_string(i) + "!\n";
    bool read = client.SendRaw(batch);
    for (int i = 0; read && i < 2 * kVariables; ++i)
        read = client.ReadLine(line);
    return read;
}

void Resubscribe(benchmark::State& state)
{
    const int delayMs = static_cast<int>(state.range(0));
    const int latencyMs = static_cast<int>(state.range(1));
    const int samples = delayMs > 0 ? 3 : 21;
    CProgramLog log;
    devicesim::DeviceModel model;
    std::string error;
    model.Load(Variables(), error);
    devicesim::ServerOptions options;
    options.meterPeriodMs = 0;
    options.answerDelayMs = delayMs;
    options.latencyMs = latencyMs;
    devicesim::DeviceServer server(model, options);
    server.Start(error);
    CHostList hosts;
    auto element = ParseDocument(HostsDocument({{"A", server.Port()}}));
    hosts.Load(element.get());
    CHost& host = *hosts.FindHost("A");
    host.SetPollInterval(0);  // no retry delay: the benchmark's loop is the poll cycle
    CCountingTarget target;
    std::vector<std::unique_ptr<wxXmlNode>> buttons;
    std::vector<std::unique_ptr<CLinkSet>> sets;
    for (int i = 0; i < kVariables; ++i)
    {
        buttons.push_back(ParseDocument("<button><link host='A' variable='V" + std::to_string(i) + "'/></button>"));
        sets.push_back(std::make_unique<CLinkSet>(&hosts, &target));
        sets.back()->SetCallbacks(static_cast<CLinkTarget::Callback>(&CCountingTarget::OnValue),
                                  static_cast<CLinkTarget::Callback>(&CCountingTarget::OnNoValue));
        sets.back()->Init(buttons.back().get());
    }
    bool ok = PollUntil(host, target.m_values, 0, kAllValues);
    std::vector<double> restarts, floors, rawBatches;
    for (int i = 0; ok && i < samples; ++i)
    {
        floors.push_back(TimeMicros([&] { return HandshakeAndRoundTrip(server.Port()); }));
        rawBatches.push_back(TimeMicros([&] { return RawSubscriptionBatch(server.Port()); }));
        server.Stop();
        ok = PollUntil(host, target.m_noValues, target.m_noValues.load(), kAllValues) && server.Start(error);
        const std::uint64_t from = target.m_values.load();
        restarts.push_back(TimeMicros([&] { return ok && PollUntil(host, target.m_values, from, kAllValues); }));
        ok = ok && floors.back() >= 0 && rawBatches.back() >= 0 && restarts.back() >= 0;
    }
    for (auto _ : state)
    {
    }
    if (!ok)
    {
        state.SkipWithError("the links did not get their values back");
        return;
    }
    Figures& figures = g_figures[delayMs > 0 ? 2 : latencyMs > 0 ? 1 : 0];
    figures = {
        Median(restarts) / 1000, Median(floors) / 1000, Median(rawBatches) / 1000, delayMs, latencyMs, LoadAverage()};
    sets.clear();
    hosts.Clear();
    state.counters["restart_ms"] = figures.restartMs;
    state.counters["floor_ms"] = figures.floorMs;
    state.counters["raw_batch_ms"] = figures.rawBatchMs;
}

BENCHMARK(Resubscribe)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    RunBenchmarks(argc, argv);
    std::printf("\nDevice restarted under %d subscribed variables, until every link holds its value again\n",
                kVariables);
    std::printf("(medians, reference and figure taken in turns; load average 1 and 5 min beside each):\n");
    for (const Figures& figures : g_figures)
    {
        if (figures.floorMs <= 0)
            continue;
        std::printf(
            "  latency %d ms, answer delay %d ms: restart %.2f ms, handshake plus one round trip "
            "(reference) %.2f ms, ratio %.2f (goal <= 4.00%s), load %s\n",
            figures.latencyMs, figures.delayMs, figures.restartMs, figures.floorMs, figures.restartMs / figures.floorMs,
            figures.latencyMs > 0 ? "; restart < 50 ms" : "", figures.load.c_str());
        std::printf(
            "    a raw client's handshake plus the same subscription batch, every line read: %.2f ms, "
            "ratio %.2f\n",
            figures.rawBatchMs, figures.restartMs / figures.rawBatchMs);
        if (figures.delayMs > 0)
            std::printf(
                "    the simulator delays each answer in turn: %d answers cost at least %d ms (goal < 50 ms "
                "needs a delay per round trip, not per answer)\n",
                kVariables, kVariables * figures.delayMs);
    }
    return 0;
}
