// Helpers of the JPEG and GIF tests.
#include "tests/imagelib/codecs/codec_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/imagelib/fixture_patterns.h"

namespace codecfiles {

namespace {

// Next whitespace-separated number of a netpbm header, skipping comments.
bool HeaderNumber(const std::vector<uint8_t>& b, size_t& at, int* value) {
    for (;;) {
        while (at < b.size() && std::strchr(" \t\r\n", b[at]))
            at++;
        if (at < b.size() && b[at] == '#') {
            while (at < b.size() && b[at] != '\n')
                at++;
            continue;
        }
        break;
    }
    if (at >= b.size() || b[at] < '0' || b[at] > '9') return false;
    *value = 0;
    while (at < b.size() && b[at] >= '0' && b[at] <= '9')
        *value = *value * 10 + (b[at++] - '0');
    return true;
}

} // namespace

void Pnm::At(int x, int y, uint8_t rgb[3]) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
    rgb[0] = p[0];
    rgb[1] = channels == 3 ? p[1] : p[0];
    rgb[2] = channels == 3 ? p[2] : p[0];
}

Pnm ParsePnm(const std::vector<uint8_t>& b) {
    Pnm pnm;
    if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return pnm;
    size_t at = 2;
    int maxval = 0;
    if (!HeaderNumber(b, at, &pnm.width) || !HeaderNumber(b, at, &pnm.height) ||
        !HeaderNumber(b, at, &maxval) || maxval != 255)
        return pnm;
    at++; // the one whitespace byte before the samples
    const int channels = b[1] == '6' ? 3 : 1;
    const size_t bytes = static_cast<size_t>(pnm.width) * pnm.height * channels;
    if (b.size() < at + bytes) return pnm;
    pnm.pixels.assign(b.begin() + at, b.begin() + at + bytes);
    pnm.channels = channels;
    return pnm;
}

::testing::AssertionResult SamePixels(const RxImage& image, const Pnm& expected, int tolerance) {
    if (!expected.ok()) return ::testing::AssertionFailure() << "no reference picture";
    if (!image.dib) return ::testing::AssertionFailure() << "no image: " << image.info.lastError;
    if (image.GetWidth() != expected.width || image.GetHeight() != expected.height) {
        return ::testing::AssertionFailure()
               << "size " << image.GetWidth() << "x" << image.GetHeight() << ", expected "
               << expected.width << "x" << expected.height;
    }
    for (int y = 0; y < expected.height; y++) {
        for (int x = 0; x < expected.width; x++) {
            const RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
            uint8_t e[3];
            expected.At(x, y, e);
            const int got[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            for (int k = 0; k < 3; k++) {
                if (std::abs(got[k] - e[k]) > tolerance) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") from the top: got " << got[0] << ","
                           << got[1] << "," << got[2] << " expected " << int(e[0]) << ","
                           << int(e[1]) << "," << int(e[2]);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

double MeanDifference(const RxImage& image, const Pnm& expected) {
    double sum = 0;
    for (int y = 0; y < expected.height; y++) {
        for (int x = 0; x < expected.width; x++) {
            const RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
            uint8_t e[3];
            expected.At(x, y, e);
            sum += std::abs(c.rgbRed - e[0]) + std::abs(c.rgbGreen - e[1]) +
                   std::abs(c.rgbBlue - e[2]);
        }
    }
    return expected.width && expected.height ? sum / (3.0 * expected.width * expected.height) : 0;
}

std::vector<uint8_t> Encoded(RxImage& image, uint32_t format) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!image.Encode(buffer, size, format)) return {};
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

#ifndef _WIN32
ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/quellwick-codecs-XXXXXX";
    const char* made = mkdtemp(pattern);
    dir = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
    if (dir != "/tmp") Shell("rm -rf '" + dir + "'");
}

bool Shell(const std::string& command) {
    return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

std::string ShellOutput(const std::string& command) {
    std::string text;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return text;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), p)) > 0)
        text.append(chunk, n);
    pclose(p);
    return text;
}
#endif

} // namespace codecfiles
