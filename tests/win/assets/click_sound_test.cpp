/*
 * Checks that PlayClickSound hands each sound's format and samples to an output set through
 * SetSoundOutputForTesting without making the caller wait, and that sounds overlap. It also checks
 * that StopClickSounds ends sounds still playing, and that a failing or absent device never hangs.
 * HeldOutput keeps every Play blocked until the test or Stop releases it, counting plays in
 * progress under a mutex and condition variable, so other threads can see the playback state. Each
 * fixture test ends by releasing the held plays, stopping sounds, and detaching the output, in
 * that order.
 */
#include "assets/click_sound.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Generous: only here so that a broken build fails instead of hanging the run.
constexpr auto kHangGuard = std::chrono::seconds(20);

// Reads the asset from the source tree and returns everything after its first 44 bytes. A missing
// file gives an empty vector.
std::vector<std::byte> DataChunkOf(const std::string& name) {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> data;
    for (std::size_t i = 44; i < file.size(); ++i)
        data.push_back(static_cast<std::byte>(file[i]));
    return data;
}

// A device that plays until the test lets the sound end (or Stop ends it), recording each call.
class HeldOutput : public SoundOutput {
public:
    struct Call {
        WaveFormat format;
        std::vector<std::byte> samples;
    };

    explicit HeldOutput(bool deviceWorks = true) : deviceWorks_(deviceWorks) {}

    // The call is recorded before the device check, so WaitUntilCalls also counts plays that fail.
    // Neither flag is ever cleared, so once one is set, every later Play returns at once.
    bool Play(const WaveFormat& format, std::span<const std::byte> samples) override {
        std::unique_lock lock(mutex_);
        calls_.push_back({format, {samples.begin(), samples.end()}});
        if (!deviceWorks_) {
            changed_.notify_all();
            return false;
        }
        ++playing_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return finished_ || stopped_; });
        --playing_;
        changed_.notify_all();
        return true;
    }

    void Stop() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    void FinishAll() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // Returns false if kHangGuard passes first, so a wrong count fails the test instead of
    // blocking it.
    bool WaitUntilPlaying(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHangGuard, [&] { return playing_ == n; });
    }

    bool WaitUntilCalls(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHangGuard, [&] { return calls_.size() == n; });
    }

    int Playing() {
        std::lock_guard lock(mutex_);
        return playing_;
    }

    // Returns a copy, so the caller can read it without the lock while playback threads still
    // append.
    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    const bool deviceWorks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    int playing_ = 0;
    bool finished_ = false;
    bool stopped_ = false;
};

class ClickSoundPlayback : public testing::Test {
protected:
    void Use(HeldOutput& output) { SetSoundOutputForTesting(&output); }
    // FinishAll comes first so that blocked Play calls can return; otherwise stopping would wait
    // on them.
    void TearDown() override {
        held.FinishAll();
        StopClickSounds(); // waits for the playback threads, so `held` outlives them
        SetSoundOutputForTesting(nullptr);
    }
    HeldOutput held;
};

TEST_F(ClickSoundPlayback, ReturnsWhileTheSoundIsStillPlaying) {
    Use(held);
    PlayClickSound(ClickSound::PageTurn);
    ASSERT_TRUE(held.WaitUntilPlaying(1));
    EXPECT_EQ(held.Playing(), 1) << "the sound has not ended, yet the caller is free";
}

// A count of two in progress means the second play started while the first was still blocked.
TEST_F(ClickSoundPlayback, TwoQuickClicksOverlap) {
    Use(held);
    PlayClickSound(ClickSound::Delete);
    PlayClickSound(ClickSound::PageTurn);
    EXPECT_TRUE(held.WaitUntilPlaying(2)) << "the second sound does not wait for, or cut off, the first";
}

TEST_F(ClickSoundPlayback, HandsTheDeviceTheFormatAndSamplesOfEachSound) {
    Use(held);
    PlayClickSound(ClickSound::PageTurn);
    ASSERT_TRUE(held.WaitUntilCalls(1));
    // Played only after the first call is recorded, so the calls' order matches the expected
    // array.
    PlayClickSound(ClickSound::Delete);
    ASSERT_TRUE(held.WaitUntilCalls(2));
    const std::vector<HeldOutput::Call> calls = held.Calls();
    const std::vector<std::byte> expected[] = {DataChunkOf("page_turn.wav"), DataChunkOf("delete.wav")};
    for (std::size_t i = 0; i < 2; ++i) {
        const WaveFormat& f = calls[i].format;
        EXPECT_EQ(f.formatTag, 1);
        EXPECT_EQ(f.channels, 2);
        // For 16-bit stereo, a block is 2 × 2 = 4 bytes, and 11025 × 4 = 44100 bytes per second.
        EXPECT_EQ(f.samplesPerSecond, 11025u);
        EXPECT_EQ(f.bytesPerSecond, 44100u);
        EXPECT_EQ(f.blockAlign, 4);
        EXPECT_EQ(f.bitsPerSample, 16);
        EXPECT_TRUE(calls[i].samples == expected[i]) << "call " << i;
    }
}

// Stop sets the flag that releases both blocked plays. Playing() reads zero straight away only
// because StopClickSounds has waited for them.
TEST_F(ClickSoundPlayback, StopEndsSoundsStillPlaying) {
    Use(held);
    PlayClickSound(ClickSound::PageTurn);
    PlayClickSound(ClickSound::Delete);
    ASSERT_TRUE(held.WaitUntilPlaying(2));
    StopClickSounds();
    EXPECT_EQ(held.Playing(), 0);
}

TEST_F(ClickSoundPlayback, StopWithNothingPlayingReturns) {
    Use(held);
    StopClickSounds();
    EXPECT_EQ(held.Calls().size(), 0u);
}

// Both plays return false at once, and the output is detached before the local device goes out of
// scope.
TEST_F(ClickSoundPlayback, ADeviceThatCannotPlayIsSilentAndHarmless) {
    HeldOutput broken(false);
    Use(broken);
    PlayClickSound(ClickSound::PageTurn);
    PlayClickSound(ClickSound::Delete);
    EXPECT_TRUE(broken.WaitUntilCalls(2));
    StopClickSounds();
    SetSoundOutputForTesting(nullptr);
}

// The test prefix has no audio driver, as on a machine without a sound card.
TEST(ClickSoundWithoutADevice, PlayAndStopReturn) {
    SetSoundOutputForTesting(nullptr);
    // Runs on another thread so that a hang shows up as a timeout on the future.
    auto run = std::async(std::launch::async, [] {
        PlayClickSound(ClickSound::PageTurn);
        PlayClickSound(ClickSound::Delete);
        PlayClickSound(ClickSound::PageTurn);
        StopClickSounds();
    });
    EXPECT_EQ(run.wait_for(kHangGuard), std::future_status::ready);
}

} // namespace
