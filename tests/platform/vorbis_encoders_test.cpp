// Files that the reference encoder writes pass the Vorbis header check at
// every quality, at rates from 8 to 96 kHz and with 1 to 8 channels, and
// those the library plays (mono and stereo) load whole: as many frames as
// soxi counts in the encoder's input. A long song is checked reading its
// bytes about once.
#include "platform/qaudio.h"
#include "platform/vorbisheaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 0.05; // of the encoder's input

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Frames in a sound file, as soxi counts them; -1 when it cannot.
long long soxiFrames(const std::string& path) {
    FILE* pipe = popen(("soxi -s " + path + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    long long frames = -1;
    if (std::fscanf(pipe, "%lld", &frames) != 1) frames = -1;
    pclose(pipe);
    return frames;
}

class VorbisEncoders : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!run("command -v oggenc") || !run("command -v sox"))
            GTEST_SKIP() << "oggenc and sox are needed";
        _dir = fs::temp_directory_path() / ("qaudio-oggenc-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
        ASSERT_TRUE(qaudio::Init(qaudio::kDeviceMemory, 44100, nullptr));
    }
    void TearDown() override {
        qaudio::Free();
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    // A tone encoded at a quality; *frames: those of the encoder's input.
    std::string encode(int rate, int channels, int quality, long long* frames) {
        const std::string name = std::to_string(rate) + "-" + std::to_string(channels);
        const std::string wav = (_dir / (name + ".wav")).string();
        const std::string ogg = (_dir / (name + "-q" + std::to_string(quality) + ".ogg")).string();
        if (!fs::exists(wav)) {
            EXPECT_TRUE(run("sox -n -r " + std::to_string(rate) + " -b 16 -c " +
                            std::to_string(channels) + " " + wav + " synth " +
                            std::to_string(kSeconds) + " sine 440"));
        }
        EXPECT_TRUE(run("oggenc -Q -q " + std::to_string(quality) + " -o " + ogg + " " + wav));
        *frames = soxiFrames(wav);
        return ogg;
    }

    fs::path _dir;
};

// A file through stdio that counts the bytes read from it.
struct CountedFile {
    FILE* file = nullptr;
    uint64_t bytesRead = 0;
};

FILE* openCounted(const std::string& path, CountedFile& counted) {
    FILE* real = std::fopen(path.c_str(), "rb");
    if (!real) return nullptr;
    counted.file = real;
    cookie_io_functions_t io = {};
    io.read = [](void* c, char* into, size_t bytes) -> ssize_t {
        CountedFile* f = static_cast<CountedFile*>(c);
        const size_t got = std::fread(into, 1, bytes, f->file);
        f->bytesRead += got;
        return ssize_t(got);
    };
    io.seek = [](void* c, off64_t* offset, int whence) -> int {
        FILE* f = static_cast<CountedFile*>(c)->file;
        if (fseeko(f, *offset, whence) != 0) return -1;
        *offset = ftello(f);
        return 0;
    };
    io.close = [](void* c) { return std::fclose(static_cast<CountedFile*>(c)->file); };
    return fopencookie(&counted, "rb", io);
}

TEST_F(VorbisEncoders, EveryQualityRateAndChannelCountPasses) {
    for (int rate : {8000, 11025, 22050, 32000, 44100, 48000, 96000})
        for (int channels : {1, 2, 6, 8})
            for (int quality = -1; quality <= 10; ++quality) {
                long long frames = 0;
                const std::string ogg = encode(rate, channels, quality, &frames);
                ASSERT_GT(frames, 0) << ogg;
                FILE* file = std::fopen(ogg.c_str(), "rb");
                ASSERT_NE(file, nullptr) << ogg;
                uint64_t needs = 0;
                EXPECT_EQ(qaudio::checkVorbisFile(file, &needs), qaudio::kOk) << ogg;
                std::fclose(file);
                if (channels > 2) continue;
                uint32_t sample = qaudio::SampleLoad(ogg.c_str(), 1, 0);
                ASSERT_NE(sample, 0u) << ogg << " " << qaudio::ErrorCode();
                EXPECT_EQ(
                    qaudio::ChannelGetLength(qaudio::SampleGetChannel(sample), qaudio::kPosBytes),
                    uint64_t(frames) * uint64_t(channels) * 2)
                    << ogg;
                qaudio::SampleFree(sample);
            }
}

// The check walks every page of a song before it plays; reading a page
// must not read the pages after it again.
TEST_F(VorbisEncoders, LongSongIsReadAboutOnce) {
    const std::string wav = (_dir / "long.wav").string(), ogg = (_dir / "long.ogg").string();
    ASSERT_TRUE(run("sox -n -r 44100 -b 16 -c 2 " + wav + " synth 30 pinknoise vol 0.5"));
    ASSERT_TRUE(run("oggenc -Q -q 6 -o " + ogg + " " + wav));
    const uint64_t size = fs::file_size(ogg);
    CountedFile counted;
    FILE* file = openCounted(ogg, counted);
    ASSERT_NE(file, nullptr);
    uint64_t needs = 0;
    EXPECT_EQ(qaudio::checkVorbisFile(file, &needs), qaudio::kOk);
    std::fclose(file);
    EXPECT_GE(counted.bytesRead, size);
    EXPECT_LE(counted.bytesRead, 2 * size) << "of a file of " << size << " bytes";
}

} // namespace
