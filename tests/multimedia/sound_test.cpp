// PlaySoundA over the headless backend's record: an effect from the module's
// resources, the default sound for a missing one, and CSoundEffect's table.
#include "audio/sound_effect.h"
#include "platform/headless/headless.h"
#include "platform/mmsystem.h"
#include "platform/resource_table.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The size field holds 4, the bytes that follow it ("WAVE" alone), so this is a RIFF header with
// no format or data chunk. That is enough here, since the tests check which calls are recorded and
// not what is heard.
const uint8_t kWave[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
const plat::ResourceEntry kTable[] = {
    {"WAVE", "FlipWAVE", 0, kWave, sizeof kWave},
    {"WAVE", "SelectWAVE", 0, kWave, sizeof kWave},
};

class PlaySoundTest : public ::testing::Test {
protected:
    // The reset comes before the start so that a test's trace holds its own calls alone and can be
    // read from index 0.
    void SetUp() override
    {
        plat::headless::Reset();
        ASSERT_NE(plat::StartBackend("headless", 64, 64), nullptr);
        plat::RegisterResources(kTable, 2);
    }
    void TearDown() override
    {
        plat::ClearResources();
        plat::StopBackend();
        plat::headless::Reset();
    }
    static std::vector<plat::headless::TraceKind> Kinds()
    {
        std::vector<plat::headless::TraceKind> kinds;
        for (const auto& e : plat::headless::Trace()) kinds.push_back(e.kind);
        return kinds;
    }
};

TEST_F(PlaySoundTest, AResourceEffectStartsAtOnceAndEachStartReplacesTheLast)
{
    using K = plat::headless::TraceKind;
    EXPECT_TRUE(PlaySoundA("FlipWAVE", plat::ProgramInstance(), SND_RESOURCE | SND_ASYNC));
    // A null module finds the same resource as the program's own instance does.
    EXPECT_TRUE(PlaySoundA("FlipWAVE", nullptr, SND_RESOURCE | SND_ASYNC));
    ASSERT_EQ(Kinds(), (std::vector<K>{K::PlayWave, K::PlayWave}));
    // This compares addresses: the trace points at the registered bytes themselves.
    EXPECT_EQ(plat::headless::Trace()[0].data, kWave);
}

TEST_F(PlaySoundTest, AMissingEffectGivesTheDefaultSoundUnlessAskedNotTo)
{
    using K = plat::headless::TraceKind;
    EXPECT_FALSE(PlaySoundA("NoSuchWAVE", nullptr, SND_RESOURCE | SND_ASYNC));
    EXPECT_FALSE(PlaySoundA("NoSuchWAVE", nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    // Three calls leave two entries: the first fails yet beeps, SND_NODEFAULT keeps the second
    // silent, and the null name records a stop.
    EXPECT_EQ(Kinds(), (std::vector<K>{K::Beep, K::StopWave}));
}

TEST_F(PlaySoundTest, ASoundEffectPlaysItsResourceByNumber)
{
    // Constructing the object is what plays the sound. Number 6 leaves no entry, hence two in the
    // trace for three objects.
    CSoundEffect flip(nullptr, kFlipSound);
    CSoundEffect select(nullptr, kSelectSound);
    CSoundEffect outside(nullptr, 6);
    const auto trace = plat::headless::Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].kind, plat::headless::TraceKind::PlayWave);
    EXPECT_EQ(trace[1].kind, plat::headless::TraceKind::PlayWave);
}

}  // namespace
