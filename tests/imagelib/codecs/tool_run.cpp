// Scratch folders and tool runs for the native tool tests; PNM reading and
// comparison for every test that checks pixels against a tool's output.
#include "tests/imagelib/codecs/tool_run.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "imagelib/RxImage.h"

namespace tools {

#ifndef _WIN32
// mkdtemp fills in the XXXXXX of the pattern in place. If it fails, the path falls back to /tmp
// itself, which the destructor then leaves alone.
Scratch::Scratch() {
    char pattern[] = "/tmp/qw-imagelib-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

// Only a folder that mkdtemp made is removed. The path is single-quoted for the shell.
Scratch::~Scratch() {
    if (path_ != "/tmp") Run("rm -rf '" + path_ + "'");
}

// The parentheses run the whole chained command in one subshell, so the output of every step is
// silenced. Success means exit status 0.
bool Run(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// Only standard output is gathered; standard error is dropped. If the process cannot be started,
// the result is an empty string.
std::string Output(const std::string& command) {
    std::string text;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), p)) > 0)
        text.append(chunk, n);
    pclose(p);
    return text;
}
#endif

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The file is closed even after a short write. The result is true only when every byte was
    // written and the close succeeded.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

namespace {

// Skips blanks and '#' comments up to the end of their line, then reads decimal digits. The loop
// also consumes the one character after the number, which after the maximum value is the single
// separator before the raster.
bool Token(FILE* f, int& value) {
    int c = std::fgetc(f);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = std::fgetc(f);
        c = std::fgetc(f);
    }
    if (c < '0' || c > '9') return false;
    value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f))
        value = value * 10 + (c - '0');
    return true;
}

} // namespace

bool ReadPnmHeader(FILE* f, int& width, int& height, int& channels) {
    int maxValue = 0;
    // Magic '6' gives 3 channels and any other character gives 1. A maximum below 256 keeps each
    // sample to one byte.
    return std::fgetc(f) == 'P' && (channels = std::fgetc(f) == '6' ? 3 : 1) && Token(f, width) &&
           Token(f, height) && Token(f, maxValue) && maxValue < 256;
}

bool ReadPnm(const std::string& path, Pnm& pnm) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool ok = ReadPnmHeader(f, pnm.width, pnm.height, pnm.channels);
    if (ok) {
        // The raster is width × height × channels bytes, for example 45 × 37 × 3 = 4995 for
        // rgb.ppm.
        pnm.samples.resize(static_cast<size_t>(pnm.width) * pnm.height * pnm.channels);
        const bool read =
            std::fread(pnm.samples.data(), 1, pnm.samples.size(), f) == pnm.samples.size();
        std::fclose(f);
        return read;
    }
    std::fclose(f);
    return false;
}

#ifndef _WIN32
bool ReadWithImageMagick(const std::string& path, Pnm& pnm, const std::string& extra) {
    // The extra options come before -depth 8 -type TrueColor, so the read-back file is always an
    // 8-bit, three-sample P6.
    const std::string out = path + ".im.ppm";
    return Run("convert '" + path + "' " + extra + " -depth 8 -type TrueColor ppm:'" + out + "'") &&
           ReadPnm(out, pnm);
}
#endif

// Returns "" on a match, or a description of the size difference or of the first differing pixel.
// Alpha is not compared.
std::string Compare(const RxImage& image, const Pnm& expected, int tolerance) {
    if (image.GetWidth() != expected.width || image.GetHeight() != expected.height) {
        std::ostringstream s;
        s << "size " << image.GetWidth() << "x" << image.GetHeight() << " against "
          << expected.width << "x" << expected.height;
        return s.str();
    }
    for (int y = 0; y < expected.height; y++) {
        for (int x = 0; x < expected.width; x++) {
            // The image's rows are addressed from the bottom, so PNM row y is image row
            // height-1-y.
            const RGBQUAD c = image.GetPixelColor(x, expected.height - 1 - y, false);
            const int last = expected.channels - 1;
            auto off = [tolerance](int a, int b) { return a - b > tolerance || b - a > tolerance; };
            // With one channel, last is 0, so all three colours are checked against the grey
            // sample. With tolerance 3, 100 against 103 passes and 104 fails.
            if (off(c.rgbRed, expected.At(x, y, 0)) ||
                off(c.rgbGreen, expected.At(x, y, last > 0)) ||
                off(c.rgbBlue, expected.At(x, y, last))) {
                std::ostringstream s;
                s << "pixel " << x << "," << y << ": " << int(c.rgbRed) << " " << int(c.rgbGreen)
                  << " " << int(c.rgbBlue) << " against " << int(expected.At(x, y, 0)) << " "
                  << int(expected.At(x, y, last > 0)) << " " << int(expected.At(x, y, last));
                return s.str();
            }
        }
    }
    return "";
}

} // namespace tools
