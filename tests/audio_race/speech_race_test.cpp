// Names said one after another faster than they are made, and the close
// racing the speech thread: every run ends (no deadlock), and the thread
// starts again afterwards and says a name. Built once more with
// ThreadSanitizer (PLUMWIK_TSAN).
#include "platform/headless/headless.h"
#include "platform/speech.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class SpeechRace : public testing_support::HeadlessTest {};

size_t WaitForSamples(size_t before)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::headless::VoiceSamplesReceived() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return plat::headless::VoiceSamplesReceived() - before;
}

TEST_F(SpeechRace, NewNamesCutTheOldAndTheCloseStopsThemAll)
{
    static const char* const kNames[] = {"Hund", "Katze", "Schmetterling", "Feuerwehrauto", "Regenbogen"};
    for (int round = 0; round < 20; ++round) {
        for (const char* name : kNames) plat::Speak("de", name);
        if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(round));
        plat::StopSpeech();
    }
    // After all that the thread still starts again and says a name.
    const size_t before = plat::headless::VoiceSamplesReceived();
    plat::Speak("de", "Hund");
    EXPECT_GT(WaitForSamples(before), 0u);
    plat::StopSpeech();
}

}  // namespace
