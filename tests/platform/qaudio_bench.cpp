// Mixing benchmark (run by hand, not a test): 32 playing sample channels at
// assorted rates and pans plus one looping Ogg Vorbis stream, mixed at
// 44100 Hz in 10 ms blocks on the memory device. Prints the processor time
// spent per second of audio.
#include "platform/qaudio.h"
#include "tests/platform/testwav.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace qaudio;

namespace {

constexpr uint32_t kRate = 44100;
constexpr int kChannels = 32;
constexpr int kSeconds = 60;
// 44100 / 100 gives 441 frames per render call, so each call mixes 10 ms and 100 calls make one
// second of audio.
constexpr uint32_t kBlockFrames = kRate / 100;

} // namespace

int main(int argc, char** argv) {
    // An optional first argument replaces the fixture Ogg file as the looping stream.
    std::string ogg = argc > 1 ? argv[1] : std::string(QW_FIXTURES) + "/platform/loop441.ogg";
    std::string wav = (std::filesystem::temp_directory_path() / "qaudio-bench.wav").string();
    // Three seconds of a 700 Hz sine at peak 6000 is written as a 16-bit mono WAV in the temp
    // directory to serve as the shared sample.
    auto tone = testwav::sine(700, kRate, 3 * int(kRate), 6000);
    if (!testwav::write(wav, testwav::image(testwav::pcm16(tone), 1, kRate, 16))) return 1;
    if (!Init(kDeviceMemory, kRate, nullptr)) return 1;
    // Allowing kChannels playbacks with kSampleOverridePos lets every one of the 32 slots hold a
    // channel of the one sample.
    uint32_t sample = SampleLoad(wav.c_str(), kChannels, kSampleOverridePos);
    uint32_t stream = StreamCreateFile(ogg.c_str(), kLoop);
    if (!sample || !stream || !ChannelPlay(stream, false)) {
        std::fprintf(stderr, "set-up failed: error %d\n", ErrorCode());
        return 1;
    }
    // Each slot starts as handle 0, and the refill loop gives a new channel to any slot not
    // reported as playing.
    std::vector<uint32_t> channels(kChannels, 0);
    std::vector<int16_t> out(2 * kBlockFrames);
    std::clock_t cpu0 = std::clock();
    auto wall0 = std::chrono::steady_clock::now();
    // 60 seconds at 100 blocks a second is 6000 render calls.
    for (uint32_t block = 0; block < kSeconds * 100; ++block) {
        for (int i = 0; i < kChannels; ++i) {
            if (ChannelIsActive(channels[i]) == kActivePlaying) continue;
            channels[i] = SampleGetChannel(sample);
            // Slot i plays at 22050 + 1000 * i Hz, from 22050 up to 53050, and pans at -1 + i /
            // 16, from -1 to 0.9375, so channels advance at many different rates.
            ChannelSetAttribute(channels[i], kAttribFrequency, 22050.0f + 1000.0f * i);
            ChannelSetAttribute(channels[i], kAttribPan, -1.0f + i / 16.0f);
            ChannelSetAttribute(channels[i], kAttribVolume, 0.1f);
            ChannelPlay(channels[i], true);
        }
        RenderToMemory(out.data(), kBlockFrames);
    }
    // std::clock counts processor time of the whole process. Dividing by kSeconds gives time per
    // second of audio: for example, 0.6 s over 60 s is 10 ms/s, or 1% of one core.
    double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("%d channels + 1 looping Ogg stream, %d s of audio at %u Hz\n", kChannels, kSeconds,
                kRate);
    std::printf(
        "processor time: %.2f ms per second of audio (%.3f%% of one core); wall %.2f ms/s\n",
        1000 * cpu / kSeconds, 100 * cpu / kSeconds, 1000 * wall / kSeconds);
    Free();
    // The temporary WAV is removed only after Free.
    std::filesystem::remove(wav);
    return 0;
}
