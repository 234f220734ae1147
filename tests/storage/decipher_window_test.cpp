// CDecipherWindow on its own, over a parent stream the test controls: reads in order and at jumps give the
// plaintext, a run keeps the windows inside it, and a parent that fails partway through a window fails only the
// reads that need the missing bytes.
#include "storage/decipher_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "storage/blow_fish.h"

namespace
{
constexpr wxFileOffset kHeader = 24;  // the blocks start after a header, as in a package

// A seekable parent over bytes in memory that fails every read from `failAt` on and notes how far it was read.
class CParentStream : public wxInputStream
{
public:
    CParentStream(std::string bytes, size_t failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {}

    size_t HighestRead() const { return m_highest; }
    bool IsSeekable() const override { return true; }
    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(m_bytes.size()); }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t end = std::min(m_bytes.size(), m_failAt);
        if (m_at >= end)
        {
            m_lasterror = m_at >= m_bytes.size() ? wxSTREAM_EOF : wxSTREAM_READ_ERROR;
            return 0;
        }
        const size_t count = std::min(size, end - m_at);
        std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        m_highest = std::max(m_highest, m_at);
        return count;
    }
    wxFileOffset OnSysSeek(wxFileOffset position, wxSeekMode mode) override
    {
        if (mode != wxFromStart || position < 0 || static_cast<size_t>(position) > m_bytes.size())
            return wxInvalidOffset;
        m_at = static_cast<size_t>(position);
        m_lasterror = wxSTREAM_NO_ERROR;
        return position;
    }
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_at); }

private:
    const std::string m_bytes;
    const size_t m_failAt;
    size_t m_at = 0;
    size_t m_highest = 0;
};

struct ReadStep
{
    wxFileOffset position;
    size_t size;
};

class DecipherWindowTest : public testing::Test
{
protected:
    // A plaintext of `length` bytes (a multiple of 8) whose every byte tells where it is.
    void MakePackage(size_t length, size_t failAt = std::string::npos)
    {
        m_plain.resize(length);
        for (size_t i = 0; i < length; ++i)
            m_plain[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
        m_cipher.SetKey(reinterpret_cast<const unsigned char*>("window key"), 10);
        std::string enciphered(m_plain);
        m_cipher.Encrypt(&enciphered[0], enciphered.data(), enciphered.size());
        m_parent = std::make_unique<CParentStream>(std::string(kHeader, 'h') + enciphered, failAt);
        m_window = std::make_unique<CDecipherWindow>(*m_parent, m_cipher, kHeader, static_cast<wxFileOffset>(length));
    }

    // Reads one step and compares it with the plaintext; false when the read failed.
    bool ReadMatches(const ReadStep& step)
    {
        std::string got(step.size, '\0');
        if (!m_window->Read(step.position, &got[0], step.size))
            return false;
        EXPECT_EQ(got, m_plain.substr(static_cast<size_t>(step.position), step.size)) << "at " << step.position;
        return true;
    }

    std::string m_plain;
    CBlowFish m_cipher;
    std::unique_ptr<CParentStream> m_parent;
    std::unique_ptr<CDecipherWindow> m_window;
};

constexpr size_t kMax = CDecipherWindow::kMaxWindow;
constexpr size_t kMin = CDecipherWindow::kMinWindow;
}  // namespace

// Whatever the pattern of reads (in order through growing windows, stepping back into a kept window, jumping to
// the end and back, straddling two windows, unaligned), every byte is the plaintext.
TEST_F(DecipherWindowTest, ReadsInOrderAndAtJumpsGiveThePlaintext)
{
    const struct
    {
        const char* what;
        std::vector<ReadStep> steps;
    } cases[] = {
        {"in order, 16 KiB at a time",
         {{0, kMin}, {kMin, kMin}, {2 * kMin, kMin}, {3 * kMin, kMin}, {4 * kMin, 8 * kMin}}},
        {"back a little, then on", {{kMax, 3000}, {kMax + 3000, 50000}, {kMax + 100, 10}, {kMax + 53000, 7}}},
        {"to the end and back", {{3 * kMax - 8, 8}, {5, 3}, {2 * kMax + 1, 17}, {0, 1}}},
        {"one read over several windows", {{13, 2 * kMax + 1001}}},
        {"unaligned small reads", {{1, 1}, {7, 2}, {9, 15}, {kMin - 3, 6}, {kMin + 1, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakePackage(3 * kMax);
        for (const ReadStep& step : c.steps)
            EXPECT_TRUE(ReadMatches(step)) << "at " << step.position;
    }
}

// Reads through an expected run never make the parent read past the run's end (rounded to its block); a read that
// leaves the run still works.
TEST_F(DecipherWindowTest, AWindowAheadStopsAtTheEndOfTheRun)
{
    const struct
    {
        const char* what;
        wxFileOffset start;
        wxFileOffset end;
    } cases[] = {
        {"a run inside one large window", 40, 100000},
        {"a run over several windows", 8, 2 * static_cast<wxFileOffset>(kMax) + 5},
        {"a run ending mid-block", 16, 70003},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakePackage(4 * kMax);
        m_window->ExpectRun(c.start, c.end);
        for (wxFileOffset at = c.start; at < c.end; at += static_cast<wxFileOffset>(kMin))
            ASSERT_TRUE(ReadMatches({at, static_cast<size_t>(std::min<wxFileOffset>(kMin, c.end - at))}));
        const wxFileOffset blockEnd = (c.end + 7) / 8 * 8;
        EXPECT_LE(static_cast<wxFileOffset>(m_parent->HighestRead()), kHeader + blockEnd);
        EXPECT_TRUE(ReadMatches({c.end, 100})) << "past the run";
    }
}

// The parent fails from some byte on. Reads before it succeed (also where a full window would have reached the
// failure), a read that needs the missing bytes fails, and the bytes before it can be read again afterwards.
TEST_F(DecipherWindowTest, AParentFailingPartwayThroughAWindowFailsOnlyTheReadsThatNeedIt)
{
    const size_t failAt = static_cast<size_t>(kHeader) + kMax + kMax / 2;
    const struct
    {
        const char* what;
        ReadStep step;
        bool succeeds;
    } cases[] = {
        {"a small read at the start", {0, 100}, true},
        {"a read just before the failure", {kMax + kMax / 2 - 64, 64}, true},
        {"a read over the failure", {kMax + kMax / 2 - 8, 16}, false},
        {"a read after the failure", {2 * kMax, 8}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakePackage(3 * kMax, failAt);
        EXPECT_EQ(ReadMatches(c.step), c.succeeds);
        EXPECT_TRUE(ReadMatches({8, 1000})) << "a failed read leaves the window usable";
    }
}
