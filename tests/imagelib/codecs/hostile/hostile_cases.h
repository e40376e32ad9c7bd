// Hostile files: small files, written byte by byte at run time, that ask a
// decoder for far more memory or work than the bytes they hold. Each case
// says how a decode must end (a picture of a size, or a refusal with its
// text) and the most memory it may take. The table test, the child program
// that decodes one case under an address-space cap, and the benchmark all
// read this one table; each codec's rows live in a file of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RxImage;

namespace hostile {

// Memory in the units the budget is written in: millions of bytes.
constexpr uint64_t kMB = 1000000;
// What a decode may take on top of what the codec library needs for the
// picture and the output picture itself.
constexpr uint64_t kSlackBytes = 128 * kMB;
// The most a decode of a small file may take when the file is refused or
// its decode fails.
constexpr uint64_t kRefusedBudgetBytes = 320 * kMB;
// The files of this table are at most this long.
constexpr size_t kMaxFileBytes = 64 * 1024;

struct Case {
    std::string name;
    uint32_t format; // ImageFormat code
    std::vector<uint8_t> bytes;
    // A decode ends in a picture of width × height, or (width 0) in a
    // refusal whose text holds `refusal`.
    int32_t width;
    int32_t height;
    std::string refusal;
    // The most memory the decode may take, in bytes.
    uint64_t budget;
    // The frame or page asked for (files that hold several).
    int32_t frame = 0;
};

// A case that must decode to width × height: its budget is what the codec
// library needs for the picture, plus the output picture, plus the slack.
Case Decodes(std::string name, uint32_t format, std::vector<uint8_t> bytes, int32_t width,
             int32_t height, uint64_t libraryBytes, uint64_t outputBytes);
// A case that must be refused with a text holding `refusal`.
Case Refused(std::string name, uint32_t format, std::vector<uint8_t> bytes, std::string refusal);

// The bytes of an output picture of that many bits a pixel: rows padded to
// four bytes, and a palette where there are 8 bits or fewer.
uint64_t Output(int32_t width, int32_t height, int bits);
inline uint64_t Output24(int32_t width, int32_t height) {
    return Output(width, height, 24);
}
inline uint64_t Output8(int32_t width, int32_t height) {
    return Output(width, height, 8);
}

// Every codec's rows.
const std::vector<Case>& AllCases();
// The case of that name, or null.
const Case* FindCase(const std::string& name);
// Decodes the case's file (the frame it asks for) into image, which holds
// the picture or the error text afterwards.
void DecodeCase(const Case& c, RxImage& image);

// One codec's rows (hostile_<codec>.cpp).
std::vector<Case> TiffCases();
std::vector<Case> Jpeg2000Cases();
std::vector<Case> JpegCases();
std::vector<Case> PngCases();
std::vector<Case> GifCases();
std::vector<Case> WmfCases();
std::vector<Case> BmpCases();

} // namespace hostile
