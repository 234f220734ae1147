// CBlowFish in ECB mode against OpenSSL's Blowfish ECB on the same 64 MiB buffer. The ratio printed at the end
// is our time over OpenSSL's (below 1 / 0.9 = 1.11 meets the goal of 0.9 x OpenSSL's throughput).
//
// The registered runs compare with BF_ecb_encrypt block by block. Then the floor is taken in turns with ours
// (one run of each, again and again; medians of the thread's CPU time): OpenSSL's fastest single-thread paths,
// BF_encrypt on native words and EVP with one update over the whole buffer, the faster of the two being the
// reference. The ciphertexts are checked equal first (EVP takes its words big-endian, so its check swaps them).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_ratio.h"
#include "storage/blow_fish.h"

namespace
{
const size_t kSize = 64 * 1024 * 1024;
const unsigned char kKey[] = "Kp4Xw:9Lm2Rq-Tz7Nb!3Vc8Jh5Sd0";
const size_t kKeyLength = sizeof(kKey) - 1;

std::vector<unsigned char>& Buffer()
{
    static std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(kSize);
        for (size_t i = 0; i < kSize; ++i)
            bytes[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
        return bytes;
    }();
    return buffer;
}

template <bool Encrypt>
void Ours(benchmark::State& state)
{
    CBlowFish fish;
    fish.SetKey(kKey, kKeyLength);
    std::vector<unsigned char>& buffer = Buffer();
    for (auto _ : state)
    {
        if (Encrypt)
            fish.Encrypt(buffer.data(), buffer.data(), kSize);
        else
            fish.Decrypt(buffer.data(), buffer.data(), kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

template <int Mode>
void OpenSsl(benchmark::State& state)
{
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(kKeyLength), kKey);
    std::vector<unsigned char>& buffer = Buffer();
    for (auto _ : state)
    {
        for (size_t at = 0; at < kSize; at += 8)
            BF_ecb_encrypt(buffer.data() + at, buffer.data() + at, &key, Mode);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
// Native words: the halves are read as the processor's own, which on this platform is the packages' layout.
void OpenSslNative(const BF_KEY& key, unsigned char* data, size_t size, bool encrypt)
{
    for (size_t at = 0; at < size; at += 8)
    {
        BF_LONG words[2];
        std::memcpy(words, data + at, 8);
        if (encrypt)
            BF_encrypt(words, &key);
        else
            BF_decrypt(words, &key);
        std::memcpy(data + at, words, 8);
    }
}

// One EVP update over the whole buffer; false when this OpenSSL offers no Blowfish through EVP.
bool OpenSslEvp(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, unsigned char* data, size_t size, bool encrypt)
{
    int written = 0;
    return cipher && EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(kKeyLength)) == 1 &&
           EVP_CipherInit_ex(context, nullptr, nullptr, kKey, nullptr, -1) == 1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
           EVP_CipherUpdate(context, data, &written, data, static_cast<int>(size)) == 1 &&
           static_cast<size_t>(written) == size;
}

void SwapWords(unsigned char* data, size_t size)
{
    for (size_t at = 0; at < size; at += 4)
        std::reverse(data + at, data + at + 4);
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double CpuMs(const std::function<void()>& action)
{
    const double start = ThreadCpuMs();
    action();
    return ThreadCpuMs() - start;
}

double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The same plaintext enciphered by ours, by BF_encrypt on native words and (swapped) by EVP gives the same bytes.
bool CiphertextsEqual(const CBlowFish& fish, const BF_KEY& key, EVP_CIPHER_CTX* context, const EVP_CIPHER* evp)
{
    std::vector<unsigned char> ours(Buffer().begin(), Buffer().begin() + 64 * 1024);
    std::vector<unsigned char> native = ours, swapped = ours;
    fish.Encrypt(ours.data(), ours.data(), ours.size());
    OpenSslNative(key, native.data(), native.size(), true);
    if (ours != native)
        return false;
    if (!evp)
        return true;
    SwapWords(swapped.data(), swapped.size());
    if (!OpenSslEvp(context, evp, swapped.data(), swapped.size(), true))
        return false;
    SwapWords(swapped.data(), swapped.size());
    return ours == swapped;
}

void FloorsInTurns(int rounds)
{
    CBlowFish fish;
    fish.SetKey(kKey, kKeyLength);
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(kKeyLength), kKey);
    OSSL_PROVIDER_load(nullptr, "legacy");  // Blowfish lives there in OpenSSL 3
    OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* evp = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!CiphertextsEqual(fish, key, context, evp))
    {
        std::printf("\nThe ciphertexts differ: no floor taken\n");
        EVP_CIPHER_CTX_free(context);
        EVP_CIPHER_free(evp);
        return;
    }
    std::vector<unsigned char>& buffer = Buffer();
    for (const bool encrypt : {true, false})
    {
        std::vector<double> ours, native, whole;
        for (int i = 0; i < rounds; ++i)
        {
            ours.push_back(CpuMs([&] {
                if (encrypt)
                    fish.Encrypt(buffer.data(), buffer.data(), kSize);
                else
                    fish.Decrypt(buffer.data(), buffer.data(), kSize);
            }));
            native.push_back(CpuMs([&] { OpenSslNative(key, buffer.data(), kSize, encrypt); }));
            if (evp)
                whole.push_back(CpuMs([&] { OpenSslEvp(context, evp, buffer.data(), kSize, encrypt); }));
        }
        double load = 0;
        getloadavg(&load, 1);
        const double floor = evp ? std::min(MedianOf(native), MedianOf(whole)) : MedianOf(native);
        std::printf("\n%s 64 MiB, in turns, median CPU of %d rounds (load average %.2f):\n",
                    encrypt ? "encrypt" : "decrypt", rounds, load);
        std::printf("  CBlowFish %.1f ms; OpenSSL BF_%s on native words %.1f ms", MedianOf(ours),
                    encrypt ? "encrypt" : "decrypt", MedianOf(native));
        if (evp)
            std::printf(", EVP one update %.1f ms", MedianOf(whole));
        else
            std::printf(", EVP without Blowfish here");
        std::printf("\n  ratio to the faster (the floor) %.2f (goal <= 1.11)\n", MedianOf(ours) / floor);
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(evp);
}
}  // namespace

BENCHMARK(Ours<true>)->Name("CBlowFish/encrypt")->Unit(benchmark::kNanosecond)->MinTime(1.0);
BENCHMARK(OpenSsl<BF_ENCRYPT>)->Name("OpenSSL/encrypt")->Unit(benchmark::kNanosecond)->MinTime(1.0);
BENCHMARK(Ours<false>)->Name("CBlowFish/decrypt")->Unit(benchmark::kNanosecond)->MinTime(1.0);
BENCHMARK(OpenSsl<BF_DECRYPT>)->Name("OpenSSL/decrypt")->Unit(benchmark::kNanosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"CBlowFish/encrypt", "OpenSSL/encrypt", "goal: ratio <= 1.11"},
                             {"CBlowFish/decrypt", "OpenSSL/decrypt", "goal: ratio <= 1.11"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    FloorsInTurns(7);
    return 0;
}
