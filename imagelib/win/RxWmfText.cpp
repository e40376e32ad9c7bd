// The metafile count's text: each letter costs the pixels of its cell in
// the picture, and a letter not yet drawn in the font selected is first
// made from its outline, which costs as much again and keeps its bitmap:
// a text of a few letters in a font as large as the picture takes GDI
// longer than filling the picture many times.
#include <algorithm>
#include <cstring>

#include "imagelib/win/RxWmfWork.h"

namespace RxWmf {
namespace {

constexpr uint32_t kGlyphIndex = 0x80000000; // a letter given by its glyph's number

// Takes the font selected in the counting DC: its letters' cell in pixels,
// and, when it is not the font letters were last drawn in, no letters made.
void TakeFont(Work& work) {
    LOGFONTW font = {};
    GetObjectW(GetCurrentObject(work.dc, OBJ_FONT), sizeof(font), &font);
    TEXTMETRICW metrics = {};
    if (!GetTextMetricsW(work.dc, &metrics)) {
        metrics.tmHeight = std::abs(font.lfHeight);
        metrics.tmAveCharWidth = std::abs(font.lfWidth);
    }
    // A cell as wide as it is high holds nearly every letter; a font
    // stretched wider, twice its average width.
    const LONG height = std::max<LONG>(metrics.tmHeight, 1);
    const LONG width = std::max<LONG>(height, 2 * metrics.tmAveCharWidth);
    double across, down;
    DeviceLengths(work.dc, width, height, across, down);
    Glyphs& glyphs = work.glyphs;
    across = std::max(across, 1.0);
    down = std::max(down, 1.0);
    if (glyphs.any && std::memcmp(&glyphs.font, &font, sizeof(font)) == 0 &&
        glyphs.cellWidth == across && glyphs.cellHeight == down)
        return;
    glyphs.any = true;
    glyphs.font = font;
    glyphs.cellWidth = across;
    glyphs.cellHeight = down;
    glyphs.made.clear();
}

// One text of a record: where it starts, its letters and how they are
// given (bytes or 16-bit units, numbers of glyphs), and the box it may
// fill behind them (logical units).
struct Text {
    POINT at;
    uint64_t lettersAt, letters;
    uint32_t unitBytes;
    bool glyphIndices;
    bool opaque;
    RECT box;
};

double TextCost(const ENHMETARECORD* record, const Text& text, Work& work) {
    const Glyphs& glyphs = work.glyphs;
    const double cell = std::min(glyphs.cellWidth * glyphs.cellHeight, work.area);
    double ns = 0;
    if (text.opaque) {
        POINT p[4] = {{text.box.left, text.box.top},
                      {text.box.right, text.box.top},
                      {text.box.left, text.box.bottom},
                      {text.box.right, text.box.bottom}};
        double box[4];
        DeviceBox(work.dc, p, 4, box);
        ns += AreaInside(work, box) * kFillNs;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record) + text.lettersAt;
    for (uint64_t i = 0; i < text.letters; i++) {
        uint32_t letter =
            text.unitBytes == 1 ? bytes[i] : uint32_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (text.glyphIndices) letter |= kGlyphIndex;
        ns += kLetterNs + cell * kLetterPixelNs;
        if (work.glyphs.made.insert(letter).second) {
            ns += kGlyphNs + cell * kGlyphPixelNs;
            work.held += cell / 8;
            work.Hold(0);
        }
    }
    POINT at = text.at;
    LPtoDP(work.dc, &at, 1);
    work.Mark(at.y - glyphs.cellHeight, at.y + glyphs.cellHeight, 8 * double(text.letters));
    return ns;
}

// Reads the text described at byte `at` (an EMRTEXT) of a record whose
// letters take `unitBytes` each: only as many letters as the record holds.
Text ReadText(const ENHMETARECORD* record, uint64_t at, uint32_t unitBytes) {
    Text text = {};
    text.at = {static_cast<LONG>(Read32(record, at)), static_cast<LONG>(Read32(record, at + 4))};
    const uint64_t count = Read32(record, at + 8), offset = Read32(record, at + 12);
    const uint32_t options = Read32(record, at + 16);
    text.unitBytes = unitBytes;
    text.lettersAt = offset;
    text.letters = offset <= record->nSize
                       ? std::min<uint64_t>(count, (record->nSize - offset) / unitBytes)
                       : 0;
    text.glyphIndices = (options & ETO_GLYPH_INDEX) != 0;
    text.opaque = (options & ETO_OPAQUE) != 0;
    text.box = {
        static_cast<LONG>(Read32(record, at + 20)), static_cast<LONG>(Read32(record, at + 24)),
        static_cast<LONG>(Read32(record, at + 28)), static_cast<LONG>(Read32(record, at + 32))};
    return text;
}

// A small text record: its start at byte 8, then the count, options, and
// (unless told there is none) a clipping box, then the letters, bytes
// when so told.
double SmallTextWork(const ENHMETARECORD* record, Work& work) {
    constexpr uint32_t kNoRect = 0x100, kSmallChars = 0x200;
    if (record->nSize < 36) return 0;
    Text text = {};
    text.at = {static_cast<LONG>(Read32(record, 8)), static_cast<LONG>(Read32(record, 12))};
    const uint32_t options = Read32(record, 20);
    text.unitBytes = (options & kSmallChars) ? 1 : 2;
    text.lettersAt = (options & kNoRect) ? 36 : 52;
    text.glyphIndices = (options & ETO_GLYPH_INDEX) != 0;
    text.letters = text.lettersAt <= record->nSize
                       ? std::min<uint64_t>(Read32(record, 16),
                                            (record->nSize - text.lettersAt) / text.unitBytes)
                       : 0;
    return TextCost(record, text, work);
}

} // namespace

double TextWork(const ENHMETARECORD* record, const RecordCost& cost, Work& work) {
    TakeFont(work);
    if (record->iType == kSmallTextOut) return SmallTextWork(record, work);
    const bool poly = record->iType == EMR_POLYTEXTOUTA || record->iType == EMR_POLYTEXTOUTW;
    const uint64_t first = poly ? 40 : 36;
    const uint64_t texts =
        poly ? (record->nSize >= 40
                    ? std::min<uint64_t>(Read32(record, 36), (record->nSize - first) / 40)
                    : 0)
             : (record->nSize >= first + 40 ? 1 : 0);
    double ns = 0;
    for (uint64_t i = 0; i < texts; i++)
        ns += TextCost(record, ReadText(record, first + 40 * i, cost.unitBytes), work);
    return ns;
}

} // namespace RxWmf
