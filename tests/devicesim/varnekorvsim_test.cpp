// The simulator program from the outside: its command line, and how it stands up to clients when the system runs
// out of threads or file descriptors.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/raw_line_client.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
using orvtest::RawLineClient;

// A port that was free a moment ago.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// True when a client gets the greeting within the time.
bool Greets(int port, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return orvtest::WaitUntil(
        [port] {
            RawLineClient client;
            std::string line;
            return client.Connect(port, 200) && client.ReadLine(line, 500) && line == "READY";
        },
        timeout);
}

// CPU seconds the process has used so far.
double CpuSeconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14 || i == 15)
            ticks += std::stol(field);
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<std::unique_ptr<RawLineClient>> ConnectMany(int port, int count)
{
    std::vector<std::unique_ptr<RawLineClient>> clients;
    for (int i = 0; i < count; ++i)
    {
        clients.push_back(std::make_unique<RawLineClient>());
        clients.back()->Connect(port, 1000);
    }
    return clients;
}
}  // namespace

TEST(Varnekorvsim, CommandLineAndConfigurationErrorsAreNamed)
{
    orvtest::TempDir dir;
    const std::string badValue = dir.Write("bad.conf", "MUTE 15 range=0;1\n");
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    } cases[] = {
        {{"--bogus"}, 2, "varnekorvsim: unknown option --bogus\n"},
        {{"--bogus", "1"}, 2, "varnekorvsim: unknown option --bogus\n"},
        {{"--login", "--port", "1"}, 2, "varnekorvsim: --login needs a value\n"},
        {{"--port"}, 2, "varnekorvsim: --port needs a value\n"},
        {{"--port", "x"}, 2, "varnekorvsim: bad option --port x\n"},
        {{"--config", dir.Path()}, 1, "varnekorvsim: cannot read " + dir.Path() + ": it is a directory\n"},
        {{"--config", badValue},
         1,
         "varnekorvsim: " + badValue + ": line 1: value 15 of MUTE is outside its range 0;1\n"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.arguments.front());
        std::vector<std::string> argv = row.arguments;
        argv.insert(argv.begin(), VARNEKORVSIM_PATH);
        const orvtest::ProcessResult result = orvtest::RunProcess(argv, {}, std::chrono::seconds(10));
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err.substr(0, row.error.size()), row.error) << result.err;
    }
}

// Each session costs two threads. A thread that could not be created once ended the simulator (an uncaught
// std::system_error); now that connection is refused with a log line and the others go on.
TEST(Varnekorvsim, AConnectionWithoutThreadsIsRefusedAndTheSimulatorGoesOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the simulator as a user of its own under a process limit";
    const int port = FreePort();
    orvtest::BackgroundProcess simulator({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                          "/usr/bin/prlimit", "--nproc=60", "--", VARNEKORVSIM_PATH, "--port",
                                          std::to_string(port), "--meter-period", "0"});
    ASSERT_TRUE(Greets(port));
    {
        auto clients = ConnectMany(port, 80);
        int refused = 0;
        for (auto& client : clients)
        {
            std::string line;
            if (!client->IsOpen() || !client->ReadLine(line, 3000))
                ++refused;
        }
        EXPECT_GT(refused, 0);
    }
    EXPECT_TRUE(Greets(port)) << "the simulator must still serve";
    kill(simulator.Pid(), SIGTERM);
    const orvtest::ProcessResult result = simulator.Wait(std::chrono::seconds(10));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("varnekorvsim: refused a connection: no thread can be created for it"), std::string::npos)
        << result.err;
}

// Out of file descriptors, accept fails while the connection stays pending, so polling returned at once and the
// accept loop spun at full speed. Now it rests 100 ms at a time and says so once.
TEST(Varnekorvsim, OutOfDescriptorsTheAcceptLoopRests)
{
    const int port = FreePort();
    orvtest::BackgroundProcess simulator({"/usr/bin/prlimit", "--nofile=16", "--", VARNEKORVSIM_PATH, "--port",
                                          std::to_string(port), "--meter-period", "0"});
    ASSERT_TRUE(Greets(port));
    {
        auto clients = ConnectMany(port, 30);
        const double before = CpuSeconds(simulator.Pid());
        // The window over which the simulator's CPU time is measured.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double used = CpuSeconds(simulator.Pid()) - before;
        EXPECT_LT(used, 0.2) << "the accept loop spins";
    }
    kill(simulator.Pid(), SIGTERM);
    const orvtest::ProcessResult result = simulator.Wait(std::chrono::seconds(10));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("varnekorvsim: out of file descriptors; not accepting connections for 100 ms"),
              std::string::npos)
        << result.err;
}
