// The password comparison must not tell how much of a guess was right through the time it takes:
//   Password/Equal        two equal 32-character passwords
//   Password/DiffersFirst two 32-character passwords that differ in their first character
//   Password/DiffersLast  ... in their last character
// Goal: both differing pairs within 0.8 to 1.25 times the equal pair.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "controls/current_password.h"

namespace
{
const wxString kPassword = "31415926535897932384626433832795";

void Compare(benchmark::State& state, const wxString& guess)
{
    const wxString secret = kPassword;
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordsEqual(guess, secret));
}

void Equal(benchmark::State& state)
{
    Compare(state, kPassword);
}

void DiffersFirst(benchmark::State& state)
{
    wxString guess = kPassword;
    guess[0] = '0';
    Compare(state, guess);
}

void DiffersLast(benchmark::State& state)
{
    wxString guess = kPassword;
    guess[guess.length() - 1] = '0';
    Compare(state, guess);
}

BENCHMARK(Equal)->Name("Password/Equal");
BENCHMARK(DiffersFirst)->Name("Password/DiffersFirst");
BENCHMARK(DiffersLast)->Name("Password/DiffersLast");
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"Password/DiffersFirst", "Password/Equal", "goal: 0.8 to 1.25"},
                             {"Password/DiffersLast", "Password/Equal", "goal: 0.8 to 1.25"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
