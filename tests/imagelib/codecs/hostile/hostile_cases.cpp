/*
 * Gathers every codec's hostile cases into one table, built on first use. It also works out each
 * case's memory budget from its expected sizes, and decodes one case into an image.
 */
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

#include <utility>

#include "imagelib/RxImage.h"

namespace hostile {

Case Decodes(std::string name, uint32_t format, std::vector<uint8_t> bytes, int32_t width,
             int32_t height, uint64_t libraryBytes, uint64_t outputBytes) {
    // A case that decodes carries no refusal text, and its budget is the library's bytes, plus the
    // output, plus the slack.
    return Case{std::move(name),
                format,
                std::move(bytes),
                width,
                height,
                std::string(),
                libraryBytes + outputBytes + kSlackBytes};
}

Case Refused(std::string name, uint32_t format, std::vector<uint8_t> bytes, std::string refusal) {
    return Case{std::move(name),    format, std::move(bytes), 0, 0, std::move(refusal),
                kRefusedBudgetBytes};
}

uint64_t Output(int32_t width, int32_t height, int bits) {
    // A palette takes 4 bytes an entry: Output(10, 2, 8) is 12 bytes a row, 24 in all, plus 1024.
    const uint64_t palette = bits <= 8 ? (uint64_t(1) << bits) * 4 : 0;
    return ((uint64_t(width) * bits + 31) / 32) * 4 * uint64_t(height) + palette;
}

const std::vector<Case>& AllCases() {
    // Built on the first call only; later calls get the same vector.
    static const std::vector<Case> all = [] {
        std::vector<Case> cases;
        for (auto rows :
             {TiffCases, Jpeg2000Cases, JpegCases, PngCases, GifCases, WmfCases, BmpCases})
            for (Case& c : rows())
                cases.push_back(std::move(c));
        return cases;
    }();
    return all;
}

const Case* FindCase(const std::string& name) {
    // The first case of that name wins.
    for (const Case& c : AllCases())
        if (c.name == name) return &c;
    return nullptr;
}

void DecodeCase(const Case& c, RxImage& image) {
    image.info.frameIndex = c.frame;
    image.Decode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), c.format);
}

} // namespace hostile
