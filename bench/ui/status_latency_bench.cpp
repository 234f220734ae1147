// From a device's change to the screen (run under xvfb-run -a): 200 statuses, each linked to its own variable of
// the in-process device simulator, which changes the variables round-robin 5,000 times a second. Every value is
// the time it was sent (steady clock, nanoseconds), so each paint of a status tells how old its picture is.
//   painted    send -> the status's picture is on the window (the paint hook of CBaseCtrl), once per value shown
//   delivered  send -> the same lines reach a bare notification channel of the same device in the same run (the
//              counting channel of the protocol benchmarks, which also reads the clock)
//   GUI thread the main thread's CPU time over the measured seconds, as a share of one core
// Goals: painted p99 at most 16.7 ms (one frame at 60 Hz); GUI thread at most 25 % of one core.
//
// --measure_seconds=N sets how long the measurement runs (default 5; 1 s of warm-up comes first).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "bench_toolkit.h"
#include "../links/links_bench.h"
#include "bench_theme.h"
#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "platform/display.h"
#include "storage/roots.h"
#include "ui/frame.h"

namespace
{
constexpr int kStatuses = 200;
constexpr int kRows = 20;
constexpr int kCols = 10;
constexpr double kChangesPerSecond = 5000;
constexpr int kWarmUpMs = 1000;
double g_measureSeconds = 5;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double GuiThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The calling thread's user and system CPU time in clock ticks (the system part is mostly the display traffic).
std::pair<long, long> ThreadTicks()
{
    std::ifstream stat("/proc/thread-self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return {user, system};
}

// Latencies in milliseconds, recorded from any thread while recording is on.
class CLatencies
{
public:
    void Add(std::int64_t sentNs, std::int64_t nowNs)
    {
        if (!m_recording.load(std::memory_order_relaxed))
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        m_samples.push_back(static_cast<double>(nowNs - sentNs) * 1e-6);
    }
    void Start()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_samples.clear();
        m_recording = true;
    }
    std::vector<double> Stop()
    {
        m_recording = false;
        std::lock_guard<std::mutex> guard(m_lock);
        std::sort(m_samples.begin(), m_samples.end());
        return m_samples;
    }

private:
    std::atomic<bool> m_recording{false};
    std::mutex m_lock;
    std::vector<double> m_samples;
};

CLatencies g_painted, g_delivered;

// A value is the time it was sent; anything else (the first value of a variable) is not a sample.
bool ParseSentNs(const wxString& text, std::int64_t& sentNs)
{
    long long value = 0;
    if (!text.ToLongLong(&value) || value <= 0)
        return false;
    sentNs = value;
    return true;
}

// Paint hook: the first time a status shows a value, the value's age is a sample. A status painted again with the
// same value (an expose) adds nothing.
void OnPainted(CBaseCtrl& control)
{
    static std::unordered_map<const CBaseCtrl*, std::int64_t> shown;
    const wxArrayString lines = control.GetLabelLines();
    std::int64_t sentNs = 0;
    if (lines.empty() || !ParseSentNs(lines[0], sentNs))
        return;
    std::int64_t& last = shown[&control];
    if (last == sentNs)
        return;
    last = sentNs;
    g_painted.Add(sentNs, NowNs());
}

// The counting channel of the protocol benchmarks, which also takes the age of every line ("NAME=value").
struct CountingContext
{
    std::atomic<std::uint64_t> delivered{0};
};

void StartTimingChannel(COrvantaNotify& channel, int port, CountingContext& context)
{
    channel.SetAsyncHandler(&context, [](void* counting, const wxString& line) {
        const std::int64_t now = NowNs();
        static_cast<CountingContext*>(counting)->delivered.fetch_add(1, std::memory_order_relaxed);
        std::int64_t sentNs = 0;
        if (ParseSentNs(line.AfterFirst('='), sentNs))
            g_delivered.Add(sentNs, now);
    });
    channel.GetClient().Open("127.0.0.1", port);
    channel.GetClient().Login("guest,guest");
    channel.Start();
}

// Changes the device's variables round-robin at a steady rate, each to the time of its change.
class CSender
{
public:
    explicit CSender(devicesim::DeviceModel& model) : m_model(model)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~CSender()
    {
        m_stop = true;
        m_thread.join();
    }
    std::uint64_t Sent() const { return m_sent.load(); }

private:
    void Run()
    {
        const auto start = Clock::now();
        std::uint64_t sent = 0;
        while (!m_stop)
        {
            const auto due = static_cast<std::uint64_t>(
                kChangesPerSecond * std::chrono::duration<double>(Clock::now() - start).count());
            if (sent >= due)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));  // pacing the load, not a wait
                continue;
            }
            for (; sent < due; ++sent)
                m_model.Change("V" + std::to_string(sent % kStatuses), std::to_string(NowNs()));
            m_sent = sent;
        }
    }

    devicesim::DeviceModel& m_model;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sent{0};
    std::thread m_thread;
};

std::string Variables()
{
    std::string text;
    for (int i = 0; i < kStatuses; ++i)
        text += "V" + std::to_string(i) + " 0\n";
    return text;
}

void WriteProject(const fs::path& project, int port)
{
    std::string xml = "<application title='Latency'>" + HostsDocument({{"A", port}}) + "<panel name='Main' row='" +
                      std::to_string(kRows) + "' col='" + std::to_string(kCols) +
                      "' colwidth='100' rowheight='22' host='A'>";
    for (int row = 0; row < kRows; ++row)
    {
        xml += "<row>";
        for (int col = 0; col < kCols; ++col)
            xml += "<status><link variable='V" + std::to_string(row * kCols + col) + "'/></status>";
        xml += "</row>";
    }
    uibench::WriteFile(project / "index.xml", xml + "</panel></application>");
}

// Runs the program's event loop until the condition holds or the time is up; the condition's last answer.
template <class Condition>
bool RunLoopUntil(wxEventLoop& loop, int timeoutMs, Condition condition)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (condition() || Clock::now() >= deadline)
            loop.Exit();
    });
    check.Start(10);
    loop.Run();
    return condition();
}

void RunLoopFor(wxEventLoop& loop, int ms)
{
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(ms);
    loop.Run();
}

double Percentile(const std::vector<double>& sorted, double share)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

struct Figures
{
    std::vector<double> painted, delivered;
    double guiCpuShare = 0;
    double guiSystemShare = 0;  // of guiCpuShare, the part spent in the kernel
    double seconds = 0;
    std::uint64_t sent = 0, deliveredLines = 0;
};
Figures g_figures;

bool AllShowValues(CPanel* panel)
{
    for (CBaseCtrl* control : panel->GetControls())
    {
        if (control->IsInError())
            return false;
    }
    return true;
}

void Measure(benchmark::State& state, wxEventLoop& loop, const fs::path& top)
{
    BenchDevice device(Variables());
    CHostList hosts;
    WriteProject(top / "Latency", device.Port());
    auto* frame = new CFrame(CFrame::kCaption);
    if (!frame->LoadApplication(wxString::FromUTF8((top / "Latency").string())))
    {
        state.SkipWithError("the project did not open");
        delete frame;
        return;
    }
    frame->Show();
    CPanel* panel = frame->FindPanel("Main");
    if (!panel || !RunLoopUntil(loop, 10000, [&] { return AllShowValues(panel); }))
    {
        state.SkipWithError("the statuses did not get their values");
        delete frame;
        return;
    }
    CountingContext counting;
    COrvantaNotify channel;
    StartTimingChannel(channel, device.Port(), counting);
    for (int i = 0; i < kStatuses; ++i)
        channel.RequestAndWait("V" + std::to_string(i) + "!", nullptr);

    CBaseCtrl::SetPaintedHook(&OnPainted);
    for (auto _ : state)
    {
        CSender sender(device.model);
        RunLoopFor(loop, kWarmUpMs);
        const std::uint64_t sent = sender.Sent();
        const std::uint64_t delivered = counting.delivered.load();
        g_painted.Start();
        g_delivered.Start();
        const double cpu = GuiThreadCpuSeconds();
        const std::pair<long, long> ticks = ThreadTicks();
        const auto start = Clock::now();
        RunLoopFor(loop, static_cast<int>(g_measureSeconds * 1000));
        g_figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        g_figures.guiCpuShare = (GuiThreadCpuSeconds() - cpu) / g_figures.seconds;
        const std::pair<long, long> spent = ThreadTicks();
        const double user = static_cast<double>(spent.first - ticks.first);
        const double system = static_cast<double>(spent.second - ticks.second);
        g_figures.guiSystemShare = user + system > 0 ? system / (user + system) : 0;
        g_figures.painted = g_painted.Stop();
        g_figures.delivered = g_delivered.Stop();
        g_figures.sent = sender.Sent() - sent;
        g_figures.deliveredLines = counting.delivered.load() - delivered;
    }
    CBaseCtrl::SetPaintedHook(nullptr);
    channel.GetClient().Disconnect();
    channel.Stop();
    delete frame;  // stops the hosts before the device goes
    state.counters["painted_p99_ms"] = Percentile(g_figures.painted, 0.99);
    state.counters["delivered_p99_ms"] = Percentile(g_figures.delivered, 0.99);
    state.counters["gui_cpu_pct"] = 100 * g_figures.guiCpuShare;
}

void PrintLatencies(const char* what, const std::vector<double>& sorted)
{
    std::printf("%-10s %7zu samples  p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what, sorted.size(),
                Percentile(sorted, 0.5), Percentile(sorted, 0.9), Percentile(sorted, 0.99),
                sorted.empty() ? 0.0 : sorted.back());
}

void PrintFigures()
{
    const Figures& f = g_figures;
    if (f.seconds <= 0)
        return;
    std::printf("\n%d statuses, %.0f changes/s sent (%.0f measured over %.1f s)\n", kStatuses, kChangesPerSecond,
                static_cast<double>(f.sent) / f.seconds, f.seconds);
    PrintLatencies("painted", f.painted);
    PrintLatencies("delivered", f.delivered);
    std::printf("bare channel delivered %.0f lines/s; statuses painted %.0f new values/s\n",
                static_cast<double>(f.deliveredLines) / f.seconds, static_cast<double>(f.painted.size()) / f.seconds);
    std::printf("GUI thread CPU %.1f %% of one core (goal <= 25 %%), %.0f us per value painted\n",
                100 * f.guiCpuShare,
                f.painted.empty() ? 0.0 : 1e6 * f.guiCpuShare * f.seconds / static_cast<double>(f.painted.size()));
    std::printf("  of which %.0f %% in the kernel\n", 100 * f.guiSystemShare);
    std::printf("painted p99 %.2f ms (goal <= 16.7 ms)\n", Percentile(f.painted, 0.99));
}
}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--measure_seconds=", 18) == 0)
        {
            g_measureSeconds = std::max(1.0, std::atof(argv[i] + 18));
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<std::size_t>(argc - i));
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    PrepareDisplayToolkit();  // as the program starts the toolkit
    if (!uibench::StartToolkit(argc, argv))
        return 1;
    char pattern[] = "/tmp/orvbench-XXXXXX";
    const fs::path top = mkdtemp(pattern);
    uibench::WriteTheme(top / "themes" / "varnek");
    RegisterRoot("THEME", wxString::FromUTF8((top / "themes").string()), true);
    {
        CProgramLog log;
        wxEventLoop loop;
        benchmark::RegisterBenchmark("Status/SendToPainted",
                                     [&](benchmark::State& state) { Measure(state, loop, top); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    PrintFigures();
    fs::remove_all(top);
    wxEntryCleanup();
    return 0;
}
