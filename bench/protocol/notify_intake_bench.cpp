// Notification intake: the device simulator floods "!NAME=value" lines as fast as its subscriber reads them. The
// notification channel's delivery rate to its async handler is measured beside a raw reader that only splits lines
// on the same kind of stream, in the same run, and the process's memory is sampled during the channel's flood.
//
// --flood_seconds=N sets how long each flood runs (default 5; 60 for the memory check).
//
// Those rates are the simulator's flood rate as much as the reader's. So the floor is then taken in turns with the
// channel, as CPU per line of the reading thread: a plain newline counter (memchr over each read buffer, nothing
// copied) and the channel's receive thread with a counting handler, each reading the same pre-built flood written
// in large chunks by a loopback peer that outruns them. When that peer was rarely held back by its reader, the
// peer was the limit, and that is said instead of a ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <wx/init.h>

#include "bench_device.h"
#include "line_blaster.h"
#include "protocol/orvanta_notify.h"
#include "support/raw_line_client.h"

namespace
{
double g_floodSeconds = 5;
double g_rawRate = 0, g_channelRate = 0;
long g_rssStartKiB = 0, g_rssEndKiB = 0, g_rssMaxKiB = 0;

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const char kFloodVariables[] = "LEVEL_A 0\nLEVEL_B 0\nLEVEL_C 0\nLEVEL_D 0\n";

void RawReader(benchmark::State& state)
{
    BenchDevice device(kFloodVariables);
    orvtest::RawLineClient client;
    std::string line;
    client.Connect(device.Port());
    for (const char* command : {"FORCEREPLY", "LOGIN guest,guest", "LEVEL_A!", "LEVEL_B!", "LEVEL_C!", "LEVEL_D!"})
        client.Ask(command);
    device.server->StartFlood(-1, {});
    for (auto _ : state)
    {
        std::uint64_t lines = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(g_floodSeconds);
        while (std::chrono::steady_clock::now() < end && client.ReadLine(line, 1000))
            ++lines;
        g_rawRate = lines / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    device.server->StopFlood();
    state.counters["lines_per_s"] = g_rawRate;
}

void ChannelIntake(benchmark::State& state)
{
    BenchDevice device(kFloodVariables);
    std::atomic<std::uint64_t> delivered{0};
    COrvantaNotify channel;
    StartCountingChannel(channel, device.Port(), delivered);
    for (const char* command : {"LEVEL_A!", "LEVEL_B!", "LEVEL_C!", "LEVEL_D!"})
        channel.RequestAndWait(command, nullptr);
    device.server->StartFlood(-1, {});
    for (auto _ : state)
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up: buffers reach their working size
        g_rssStartKiB = g_rssMaxKiB = ResidentKiB();
        const std::uint64_t first = delivered.load();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration<double>(g_floodSeconds);
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            g_rssMaxKiB = std::max(g_rssMaxKiB, ResidentKiB());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_channelRate = (delivered.load() - first) / seconds;
        g_rssEndKiB = ResidentKiB();
    }
    device.server->StopFlood();
    channel.GetClient().Disconnect();
    channel.Stop();
    state.counters["lines_per_s"] = g_channelRate;
    state.counters["rss_growth_KiB"] = static_cast<double>(g_rssEndKiB - g_rssStartKiB);
}

std::string IntakeLines()
{
    std::string lines;
    for (int i = 0; i < 64; ++i)
        lines += "!LEVEL_" + std::string(1, static_cast<char>('A' + i % 4)) + "=-" + std::to_string(i % 40) + ".5\n";
    return lines;
}

// The channel's receive thread with a counting handler over a blast.
ReaderWindow ChannelWindow(const std::string& lines, double seconds)
{
    LineBlaster blaster(lines);
    struct Counter
    {
        ThreadCpuClock clock;
        std::atomic<std::uint64_t> lines{0};
    } counter;
    COrvantaNotify channel;
    channel.SetAsyncHandler(&counter, [](void* context, const wxString&) {
        auto* self = static_cast<Counter*>(context);
        if (!self->clock.IsTaken())
            self->clock.TakeThisThread();
        self->lines.fetch_add(1, std::memory_order_relaxed);
    });
    ReaderWindow window;
    if (channel.GetClient().Open("127.0.0.1", blaster.Port()) == 0 && channel.GetClient().Login("guest,guest") == 0)
    {
        channel.Start();
        blaster.StartBlast();
        window = MeasureReader(
            blaster, counter.clock, [&] { return counter.lines.load(); }, seconds);
    }
    channel.GetClient().Disconnect();
    channel.Stop();
    return window;
}

void PrintFloorInTurns(int rounds, double seconds)
{
    std::vector<double> counter, ours, counterBlocked, oursBlocked;
    const std::string lines = IntakeLines();
    for (int i = 0; i < rounds; ++i)
    {
        const ReaderWindow floor = CountNewlines(lines, seconds);
        const ReaderWindow channel = ChannelWindow(lines, seconds);
        if (!floor.ok || !channel.ok)
        {
            std::printf("  a reader got no lines: no floor taken\n");
            return;
        }
        counter.push_back(floor.cpuUsPerLine);
        ours.push_back(channel.cpuUsPerLine);
        counterBlocked.push_back(floor.blockedShare);
        oursBlocked.push_back(channel.blockedShare);
    }
    double load[2] = {0, 0};
    getloadavg(load, 2);
    std::printf("\nCPU per line of the reading thread, %d rounds in turns of %.1f s (load average %.2f %.2f):\n",
                rounds, seconds, load[0], load[1]);
    std::printf("  newline counter (floor): %.3f us/line, the peer blocked %.0f %% of the time\n",
                MedianOfWindows(counter), 100 * MedianOfWindows(counterBlocked));
    std::printf("  channel to a counting handler: %.3f us/line, the peer blocked %.0f %% of the time\n",
                MedianOfWindows(ours), 100 * MedianOfWindows(oursBlocked));
    if (MedianOfWindows(counterBlocked) < 0.5 || MedianOfWindows(oursBlocked) < 0.5)
        std::printf("  the peer was the limit (blocked less than half the time): no ratio\n");
    else
        std::printf("  ratio %.2f\n", MedianOfWindows(ours) / MedianOfWindows(counter));
}

BENCHMARK(RawReader)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ChannelIntake)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--flood_seconds=", 16) == 0)
        {
            g_floodSeconds = std::atof(argv[i] + 16);
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<std::size_t>(argc - i));
            --argc;
            --i;
        }
    }
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nNotification intake over %.0f s of flood:\n", g_floodSeconds);
    std::printf("  raw line splitter (reference): %.0f lines/s\n", g_rawRate);
    std::printf("  channel to async handler:      %.0f lines/s\n", g_channelRate);
    if (g_rawRate > 0)
        std::printf("  ratio %.2f (goal >= 0.50)\n", g_channelRate / g_rawRate);
    std::printf("  resident memory during the channel's flood: start %ld KiB, end %ld KiB, max %ld KiB\n",
                g_rssStartKiB, g_rssEndKiB, g_rssMaxKiB);
    PrintFloorInTurns(5, 1.0);
    return 0;
}
