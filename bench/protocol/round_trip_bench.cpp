// Round trip of one read against the device simulator on loopback: the notification channel's RequestAndWait
// beside a raw TCP client sending the same line to the same device (the floor), taken in turns (one exchange of
// each, again and again) so that a change of the machine's load weighs on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <wx/init.h>

#include "bench_device.h"
#include "protocol/orvanta_notify.h"
#include "support/raw_line_client.h"

namespace
{
// Sets up one simulated device holding GAIN_IN at -3.5, a raw client and a notification channel
// both logged in to it, then times kExchanges pairs of reads, raw first and channel second in each
// pair. The first failed or wrong answer ends the loop. Percentiles go into globals that main
// prints after the benchmark library shuts down, with the ratio of channel to raw.
constexpr int kExchanges = 10000;
const char kCommand[] = "GAIN_IN?";

struct Percentiles
{
    double p50 = 0, p99 = 0;
};
Percentiles g_raw, g_channel;

double g_load = 0;

// Sorts the samples in place and picks them by index. With 10000 samples, p50 is element 5000 and
// p99 is element 9900. Fewer samples than kExchanges means a run cut short, so both figures stay
// 0.
Percentiles Of(std::vector<double>& micros)
{
    Percentiles result;
    if (micros.size() < static_cast<std::size_t>(kExchanges))
        return result;
    std::sort(micros.begin(), micros.end());
    result.p50 = micros[micros.size() / 2];
    result.p99 = micros[micros.size() * 99 / 100];
    return result;
}

// The duration of one exchange in microseconds; negative when it failed.
double Time(const std::function<bool()>& exchange)
{
    const auto start = std::chrono::steady_clock::now();
    if (!exchange())
        return -1;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const Percentiles& figures)
{
    state.counters["p50_us"] = figures.p50;
    state.counters["p99_us"] = figures.p99;
    // A zero p50 can only come from Of's short-run case, since every timed exchange is positive.
    if (figures.p50 == 0)
        state.SkipWithError("exchanges failed");
}

void RoundTripsInTurns(benchmark::State& state)
{
    BenchDevice device("GAIN_IN -3.5 range=-24;12 step=0.5\n");
    orvtest::RawLineClient client;
    std::string line;
    client.Connect(device.Port());
    client.ReadLine(line);
    client.Ask("FORCEREPLY");
    client.Ask("LOGIN guest,guest");
    COrvantaNotify channel;
    channel.GetClient().Open("127.0.0.1", device.Port());
    channel.GetClient().Login("guest,guest");
    channel.Start();
    wxString answer;
    std::vector<double> raw, ours;
    raw.reserve(kExchanges);
    ours.reserve(kExchanges);
    for (auto _ : state)
    {
        for (int i = 0; i < kExchanges; ++i)
        {
            // An answer other than "-3.5" counts as a failure, like a failed send. Both samples of
            // the pair are then dropped, which keeps raw and channel at equal counts.
            const double rawMicros = Time([&] { return client.Ask(kCommand) == "-3.5"; });
            const double ourMicros =
                Time([&] { return channel.RequestAndWait(kCommand, &answer) && answer == "-3.5"; });
            if (rawMicros < 0 || ourMicros < 0)
                break;
            raw.push_back(rawMicros);
            ours.push_back(ourMicros);
        }
    }
    // The one-minute load average is read once, after all exchanges, and only printed.
    getloadavg(&g_load, 1);
    g_raw = Of(raw);
    g_channel = Of(ours);
    Report(state, g_channel);
    state.counters["raw_p50_us"] = g_raw.p50;
    channel.GetClient().Disconnect();
    channel.Stop();
}

BENCHMARK(RoundTripsInTurns)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRound trip over %d exchanges of \"%s\", raw and channel in turns (load average %.2f):\n", kExchanges,
                kCommand, g_load);
    std::printf("  raw TCP ping-pong (floor):  p50 %.1f us  p99 %.1f us\n", g_raw.p50, g_raw.p99);
    std::printf("  RequestAndWait:             p50 %.1f us  p99 %.1f us\n", g_channel.p50, g_channel.p99);
    // This is reached only when the raw run completed. Its sorted p99 is then at least its p50, so
    // neither division is by zero.
    if (g_raw.p50 > 0)
        std::printf("  ratio p50 %.2f (goal <= 2.00), p99 %.2f\n", g_channel.p50 / g_raw.p50,
                    g_channel.p99 / g_raw.p99);
    return 0;
}
