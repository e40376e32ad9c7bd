// Benchmark (not a test): decoding 4096 × 4096 pictures from memory with the
// small codecs (24-bit BMP bottom-up and top-down, TGA raw and run-length, 24-bit PCX, 1-bit WBMP,
// and a 32-bit 255 × 255 icon) and the JPEG-2000 family's raw members (a
// 24-bit PPM, a 4-bit PPM, an 8-bit grey PGX) and a 1024 × 1024 lossless
// JP2, each against a plain memcpy of the same bytes in the same run. Built
// and run by tools/bench-codecs.sh (small).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/RxImage.h"

namespace {

constexpr int kSide = 4096;
constexpr int kRounds = 9;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A photo-like 24-bit picture with flat areas, so run-length files have runs.
RxImage MakePicture(int w, int h) {
    RxImage image(w, h, 24, 0);
    for (int y = 0; y < h; y++) {
        uint8_t* p = image.GetBits(y);
        for (int x = 0; x < w; x++, p += 3) {
            // Squares of 256 pixels alternate between one flat colour (40, 90, 200) and textured
            // pixels.
            const bool flat = ((x / 256) + (y / 256)) % 2 == 0;
            p[0] = static_cast<uint8_t>(flat ? 40 : x ^ y);
            p[1] = static_cast<uint8_t>(flat ? 90 : (x * 3 + y) >> 3);
            p[2] = static_cast<uint8_t>(flat ? 200 : (x * y) >> 10);
        }
    }
    return image;
}

std::vector<uint8_t> Encode(RxImage& image, uint32_t format) {
    uint8_t* block = nullptr;
    int32_t size = 0;
    if (!image.Encode(block, size, format)) {
        std::fprintf(stderr, "encode %u failed: %s\n", format, image.info.lastError);
        std::exit(1);
    }
    // The codec's block is copied into a vector and freed, so callers hold only vectors.
    std::vector<uint8_t> out(block, block + size);
    std::free(block);
    return out;
}

// The raw TGA's rows as run-length packets.
std::vector<uint8_t> ToRunLength(const std::vector<uint8_t>& raw, int w, int h) {
    // The 18-byte header is copied and the pixels are read from byte 18 on. Image type 10 marks
    // the data as run-length true-colour.
    std::vector<uint8_t> out(raw.begin(), raw.begin() + 18);
    out[2] = 10;
    const uint8_t* px = raw.data() + 18;
    for (int y = 0; y < h; y++) {
        const uint8_t* row = px + static_cast<size_t>(y) * w * 3;
        // Packets never cross a row; each covers 1 to 128 pixels.
        for (int x = 0; x < w;) {
            int n = 1;
            // Counts pixels equal to pixel x. For A A A B this gives n = 3, written as 0x82 then
            // A.
            while (x + n < w && n < 128 && std::memcmp(row + 3 * (x + n), row + 3 * x, 3) == 0)
                n++;
            if (n > 1) {
                out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
                out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
                x += n;
                continue;
            }
            // A raw packet grows while each pixel differs from the one before it. A lone B after
            // the run gives m = 1, written as header 0 then B.
            int m = 1;
            while (x + m < w && m < 128 && std::memcmp(row + 3 * (x + m), row + 3 * (x + m - 1), 3))
                m++;
            out.push_back(static_cast<uint8_t>(m - 1));
            out.insert(out.end(), row + 3 * x, row + 3 * (x + m));
            x += m;
        }
    }
    return out;
}

// The bottom-up BMP file as a top-down one: its rows in the other order
// and its height negative.
std::vector<uint8_t> ToTopDown(const std::vector<uint8_t>& bmp, int w, int h) {
    std::vector<uint8_t> out(bmp);
    // The little-endian 32-bit value at byte 10 is the offset of the pixel data.
    const size_t at = out[10] | out[11] << 8 | out[12] << 16 | size_t(out[13]) << 24;
    // Rows are padded to 4 bytes: a width of 5 gives 15 bytes, rounded to 16. A width of 4096
    // gives 12,288 bytes, already aligned.
    const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; y++)
        std::memcpy(&out[at + y * row], &bmp[at + (h - 1 - y) * row], row);
    // The height at byte 22 becomes −h in two's complement, little-endian.
    const uint32_t height = static_cast<uint32_t>(-h);
    for (int i = 0; i < 4; i++)
        out[22 + i] = static_cast<uint8_t>(height >> (8 * i));
    return out;
}

std::vector<uint8_t> MakeWbmp(int w, int h) {
    std::vector<uint8_t> out = {0, 0};
    for (int v : {w, h}) {
        // Each size takes two bytes: a continuation flag with the high bits, then the low 7 bits.
        // For 4096 that is 0xA0, 0x00, which holds for sizes under 16,384.
        out.push_back(static_cast<uint8_t>(0x80 | (v >> 7)));
        out.push_back(static_cast<uint8_t>(v & 0x7F));
    }
    // (4096 + 7) / 8 = 512 bytes per row, 2,097,152 in all, filled with i × 37 truncated to a
    // byte.
    for (int i = 0; i < (w + 7) / 8 * h; i++)
        out.push_back(static_cast<uint8_t>(i * 37));
    return out;
}

// A binary PPM of the picture with the samples brought to 0-maxval.
std::vector<uint8_t> MakePpm(RxImage& picture, int maxval) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const std::string head =
        "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n" + std::to_string(maxval) + "\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    // Stored rows run bottom-up, so the file's top row is the last stored one. Each pixel's three
    // stored bytes are written last first.
    for (int y = h - 1; y >= 0; y--) {
        const uint8_t* p = picture.GetBits(y);
        for (int x = 0; x < w; x++, p += 3)
            for (int c = 2; c >= 0; c--)
                out.push_back(static_cast<uint8_t>(p[c] * maxval / 255));
    }
    return out;
}

RxImage GreyOf(RxImage& picture) {
    // The grey picture is a converted copy; the colour picture stays as it was for the later
    // cases.
    RxImage grey(picture);
    grey.GrayScale();
    return grey;
}

double TimeDecode(const std::vector<uint8_t>& file, uint32_t format) {
    const auto start = std::chrono::steady_clock::now();
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), format);
    const auto end = std::chrono::steady_clock::now();
    if (!image.dib) {
        std::fprintf(stderr, "decode %u failed: %s\n", format, image.info.lastError);
        std::exit(1);
    }
    return Seconds(end - start);
}

// Copies into a new block, as the decode fills a new picture.
double TimeCopy(const std::vector<uint8_t>& file) {
    const auto start = std::chrono::steady_clock::now();
    // The allocation is timed, as the decode allocates its picture too.
    uint8_t* out = static_cast<uint8_t*>(std::malloc(file.size()));
    std::memcpy(out, file.data(), file.size());
    const auto end = std::chrono::steady_clock::now();
    // Reading one copied byte through a volatile keeps the copy from being dropped as unused.
    volatile uint8_t sink = out[file.size() / 2];
    (void)sink;
    std::free(out);
    return Seconds(end - start);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t format;
    double pixelBytes; // size of the decoded picture, for MB/s
};

} // namespace

int main() {
    RxImage picture = MakePicture(kSide, kSide);
    // 3 × 4096 × 4096 = 50,331,648 decoded bytes.
    const double rgbBytes = 3.0 * kSide * kSide;
    std::vector<Case> cases;
    const std::vector<uint8_t> bmp = Encode(picture, ImageFormat::BMP);
    cases.push_back({"BMP 24-bit raw", bmp, ImageFormat::BMP, rgbBytes});
    cases.push_back(
        {"BMP 24-bit top-down", ToTopDown(bmp, kSide, kSide), ImageFormat::BMP, rgbBytes});
    const std::vector<uint8_t> tga = Encode(picture, ImageFormat::TGA);
    cases.push_back({"TGA 24-bit raw", tga, ImageFormat::TGA, rgbBytes});
    cases.push_back({"TGA 24-bit RLE", ToRunLength(tga, kSide, kSide), ImageFormat::TGA, rgbBytes});
    cases.push_back(
        {"PCX 24-bit RLE", Encode(picture, ImageFormat::PCX), ImageFormat::PCX, rgbBytes});
    // One bit per pixel: 512 bytes × 4096 rows.
    cases.push_back({"WBMP 1-bit", MakeWbmp(kSide, kSide), ImageFormat::WBMP, kSide / 8.0 * kSide});
    RxImage icon = MakePicture(255, 255);
    // An alpha plane makes the icon 32-bit, hence 4 bytes per pixel below.
    icon.AlphaCreate();
    cases.push_back(
        {"ICO 32-bit 255x255", Encode(icon, ImageFormat::ICO), ImageFormat::ICO, 4.0 * 255 * 255});
    cases.push_back({"PPM 24-bit", MakePpm(picture, 255), ImageFormat::PNM, rgbBytes});
    // Only the samples are scaled, so the decoded size is still 3 bytes per pixel.
    cases.push_back({"PPM 4-bit", MakePpm(picture, 15), ImageFormat::PNM, rgbBytes});
    RxImage grey = GreyOf(picture);
    cases.push_back(
        {"PGX 8-bit grey", Encode(grey, ImageFormat::PGX), ImageFormat::PGX, 1.0 * kSide * kSide});
    RxImage small = MakePicture(1024, 1024);
    small.info.quality = 100; // lossless
    cases.push_back({"JP2 24-bit 1024x1024", Encode(small, ImageFormat::JP2), ImageFormat::JP2,
                     3.0 * 1024 * 1024});

    std::printf("%d rounds each, decode and memcpy alternating; medians\n", kRounds);
    std::printf("%-20s %10s %10s %10s %8s %10s\n", "file", "bytes", "decode ms", "memcpy ms",
                "ratio", "MB/s");
    for (const Case& c : cases) {
        std::vector<double> decode, copy;
        // The warm-up times are dropped.
        TimeDecode(c.file, c.format); // warm-up
        TimeCopy(c.file);
        for (int i = 0; i < kRounds; i++) {
            decode.push_back(TimeDecode(c.file, c.format));
            copy.push_back(TimeCopy(c.file));
        }
        const double d = Median(decode), m = Median(copy);
        std::printf("%-20s %10zu %10.2f %10.3f %8.2f %10.1f\n", c.name, c.file.size(), d * 1000,
                    m * 1000, d / m, c.pixelBytes / d / 1e6);
    }
    return 0;
}
