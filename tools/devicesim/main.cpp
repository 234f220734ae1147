// varnekorvsim: a simulated VARNEK Orvanta audio processor on TCP, for the panel's demo, tests and benchmarks.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_model.h"
#include "device_server.h"

namespace
{
// Printed for --help on stdout and, after a command-line error, on stderr.
const char kUsage[] =
    "usage: varnekorvsim [options]\n"
    "  --port N             TCP port (default 3003; 0 picks a free one)\n"
    "  --bind ADDRESS       address to listen on (default 127.0.0.1)\n"
    "  --config FILE        variables of the device (see README.md)\n"
    "  --login USER,PASS    the only login accepted (default: any)\n"
    "  --seed N             seed of the VU meter animation\n"
    "  --meter-period MS    how often the VU meters move (default 100, 0: never)\n"
    "  --max-sessions N     refuse connections beyond N open sessions (default 256)\n"
    "fault injection:\n"
    "  --delay MS           wait before every answer\n"
    "  --latency MS         wait before handling what arrives (once per batch of commands, as a network path)\n"
    "  --no-greeting        do not send READY on connection\n"
    "  --plus N             send N '+' lines before every answer\n"
    "  --close-after N      close a session when it has sent N lines\n"
    "  --garbage-every N    send a line of non-UTF-8 bytes after every Nth answer\n"
    "  --overlong-after N   send a 128 KiB line after the Nth answer (--overlong-bytes to change the size)\n"
    "  --logout-after MS    send '!LOGOUT reason' and close MS after each login (--logout-reason TEXT)\n"
    "  --freeze-after MS    MS after it began, a session stops reading and writing without closing\n"
    "  --freeze-for MS      and comes back after MS (default: stays frozen)\n"
    "  --refuse-login star|question  refuse every login with '*login refused' or with '?'\n"
    "  --flood RATE         notifications per second over the subscribable variables (-1: as fast as possible)\n"
    "  --flood-vars A,B     the variables the flood changes\n";

// Reads a decimal int, rejecting any trailing characters ("12ms") and values beyond plus or minus
// 1e9, so the cast to int never overflows.
bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    // The test !*text catches an empty argument, which strtol would read as 0 with end left at the
    // start.
    if (!*text || *end || number < -1000000000L || number > 1000000000L)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Splits at commas and drops empty parts: "A,,B," gives A and B, and an empty text gives none. The
// loop runs while start equals the size so the last part is taken, then start passes the end.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// Applies one option that takes a number; false when the option is not one of them or the number is bad.
bool ApplyNumber(const std::string& option, const char* text, devicesim::ServerOptions& options, int& seed)
{
    int value = 0;
    if (!ParseInt(text, value))
        return false;
    // Each option keeps its own range, and a value outside it falls through to false, so "--port
    // 70000" is reported as a bad option; --seed and --flood take any value ParseInt allows,
    // negatives included.
    if (option == "--port" && value >= 0 && value <= 65535)
        options.port = value;
    else if (option == "--seed")
        seed = value;
    else if (option == "--meter-period" && value >= 0)
        options.meterPeriodMs = value;
    else if (option == "--delay" && value >= 0)
        options.answerDelayMs = value;
    else if (option == "--latency" && value >= 0)
        options.latencyMs = value;
    else if (option == "--plus" && value >= 0)
        options.plusLines = value;
    else if (option == "--close-after" && value >= 0)
        options.closeAfterLines = value;
    else if (option == "--garbage-every" && value >= 0)
        options.garbageEvery = value;
    else if (option == "--overlong-after" && value >= 0)
        options.overlongAfter = value;
    else if (option == "--overlong-bytes" && value > 0)
        options.overlongBytes = static_cast<std::size_t>(value);
    else if (option == "--logout-after" && value >= 0)
        options.logoutAfterMs = value;
    else if (option == "--freeze-after" && value >= 0)
        options.freezeAfterMs = value;
    else if (option == "--freeze-for" && value >= 0)
        options.freezeForMs = value;
    else if (option == "--flood")
        options.floodRate = value;
    else if (option == "--max-sessions" && value >= 1)
        options.maxSessions = static_cast<std::size_t>(value);
    else
        return false;
    return true;
}

// Applies one option that takes a text.
bool ApplyText(const std::string& option, const std::string& text, devicesim::ServerOptions& options,
               std::string& config)
{
    if (option == "--bind")
        options.bind = text;
    else if (option == "--config")
        config = text;
    else if (option == "--login")
        options.login = text;
    else if (option == "--logout-reason")
        options.logoutReason = text;
    else if (option == "--flood-vars")
        options.floodNames = SplitCommas(text);
    else if (option == "--refuse-login" && text == "star")
        options.loginMode = devicesim::ServerOptions::LoginMode::RefuseStar;
    else if (option == "--refuse-login" && text == "question")
        options.loginMode = devicesim::ServerOptions::LoginMode::RefuseQuestion;
    else
        return false;
    return true;
}

// An option that takes a value is one that one of the appliers accepts with some value.
bool IsKnownOption(const std::string& option)
{
    devicesim::ServerOptions options;
    std::string config;
    int seed = 0;
    // Probes with sample values that every option accepts: "1" passes each number range
    // (--max-sessions needs at least 1) and "star" satisfies --refuse-login. If a range changes so
    // that its sample fails, that option becomes unknown.
    return ApplyNumber(option, "1", options, seed) || ApplyText(option, "star", options, config);
}

bool ParseCommandLine(int argc, char** argv, devicesim::ServerOptions& options, std::string& config, int& seed)
{
    // Set before the options are read, so a --port given on the command line overrides it.
    options.port = 3003;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // The only flag without a value, so it is checked before the lookup that expects a value
        // to follow.
        if (option == "--no-greeting")
        {
            options.greeting = false;
            continue;
        }
        if (!IsKnownOption(option))
        {
            std::fprintf(stderr, "varnekorvsim: unknown option %s\n", option.c_str());
            return false;
        }
        // No value starts with "--": that is the next option, and this one's value is missing.
        if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
        {
            std::fprintf(stderr, "varnekorvsim: %s needs a value\n", option.c_str());
            return false;
        }
        // Consumes the value, so the loop's ++i moves on to the next option.
        const char* value = argv[++i];
        // Numbers are tried first. A text option given a numeric value, such as --bind 5, fails
        // the number match and is then taken as text, while a number option with a bad number
        // fails both and is reported.
        if (!ApplyNumber(option, value, options, seed) && !ApplyText(option, value, options, config))
        {
            std::fprintf(stderr, "varnekorvsim: bad option %s %s\n", option.c_str(), value);
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    // Help is recognised only as the first argument; anywhere else it is an unknown option.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    devicesim::ServerOptions options;
    std::string config;
    int seed = 12345;
    if (!ParseCommandLine(argc, argv, options, config, seed))
    {
        std::fputs(kUsage, stderr);
        // Exit code 2 is for usage errors, 1 for load or start failures, and 0 after a stop
        // signal.
        return 2;
    }
    devicesim::DeviceModel model;
    std::string error;
    if (!config.empty() && !model.LoadFile(config, error))
    {
        std::fprintf(stderr, "varnekorvsim: %s\n", error.c_str());
        return 1;
    }
    // The cast to unsigned is modular, so a negative seed wraps rather than failing.
    model.Seed(static_cast<std::uint32_t>(seed));
    // Wait for the end signal synchronously: block it before any thread starts so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    devicesim::DeviceServer server(model, options);
    if (!server.Start(error))
    {
        std::fprintf(stderr, "varnekorvsim: %s\n", error.c_str());
        return 1;
    }
    // With --port 0 the server picks the port, so the value printed comes from the server, not
    // from the option; the flush makes the line appear at once when stdout is a pipe.
    std::printf("varnekorvsim: %zu variables, listening on %s:%d\n", model.Names().size(), options.bind.c_str(),
                server.Port());
    std::fflush(stdout);
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives. Because both are blocked in every thread, the signal
    // terminates nothing, and the program ends through Stop.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
