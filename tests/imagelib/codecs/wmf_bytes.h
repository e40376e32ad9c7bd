// Placeable WMFs written word by word for the metafile tests: a window of
// the bounding box's size, and a red rectangle over its left half or the
// drawing records a test gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wmf {

struct Box {
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void Record(std::vector<uint8_t>& out, uint16_t function, std::vector<uint16_t> params) {
    Put32(out, static_cast<uint32_t>(3 + params.size()));
    Put16(out, function);
    for (uint16_t p : params)
        Put16(out, p);
}

// A font `height` units high (negative: the letters' own height) and
// `width` wide (0: as the face has it), Arial, made as the next object.
inline void Font(std::vector<uint8_t>& out, int16_t height, int16_t width = 0) {
    std::vector<uint16_t> words = {
        static_cast<uint16_t>(height), static_cast<uint16_t>(width), 0, 0, 400, 0, 0, 0, 0};
    const char face[] = "Arial\0\0\0"; // padded to whole words
    for (size_t i = 0; i + 1 < sizeof(face); i += 2)
        words.push_back(static_cast<uint16_t>(uint8_t(face[i]) | uint8_t(face[i + 1]) << 8));
    Record(out, 0x02FB, words);
}

// The words of a text: its bytes two to a word, the last padded.
inline std::vector<uint16_t> TextWords(const std::string& text) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < text.size(); i += 2)
        words.push_back(static_cast<uint16_t>(
            uint8_t(text[i]) | (i + 1 < text.size() ? uint8_t(text[i + 1]) << 8 : 0)));
    return words;
}

// The text drawn at (x, y) in the selected font.
inline void TextOut(std::vector<uint8_t>& out, int16_t x, int16_t y, const std::string& text) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(text.size())};
    const std::vector<uint16_t> letters = TextWords(text);
    words.insert(words.end(), letters.begin(), letters.end());
    words.push_back(static_cast<uint16_t>(y));
    words.push_back(static_cast<uint16_t>(x));
    Record(out, 0x0521, words);
}

// The text drawn at (x, y), each letter `advance` units after the last.
inline void ExtTextOut(std::vector<uint8_t>& out, int16_t x, int16_t y, const std::string& text,
                       int16_t advance) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(y), static_cast<uint16_t>(x),
                                   static_cast<uint16_t>(text.size()), 0};
    const std::vector<uint16_t> letters = TextWords(text);
    words.insert(words.end(), letters.begin(), letters.end());
    for (size_t i = 0; i < text.size(); i++)
        words.push_back(static_cast<uint16_t>(advance));
    Record(out, 0x0A32, words);
}

inline void Select(std::vector<uint8_t>& out, uint16_t object) {
    Record(out, 0x012D, {object});
}

inline void Delete(std::vector<uint8_t>& out, uint16_t object) {
    Record(out, 0x01F0, {object});
}

// A flood fill from (x, y) of all that is not `border`.
inline void FloodFill(std::vector<uint8_t>& out, int16_t x, int16_t y, uint32_t border) {
    Record(out, 0x0548,
           {0, static_cast<uint16_t>(border & 0xFFFF), static_cast<uint16_t>(border >> 16),
            static_cast<uint16_t>(y), static_cast<uint16_t>(x)});
}

// A polyline through the points given as x, y pairs.
inline void Polyline(std::vector<uint8_t>& out, const std::vector<int16_t>& xy) {
    std::vector<uint16_t> words = {static_cast<uint16_t>(xy.size() / 2)};
    for (int16_t v : xy)
        words.push_back(static_cast<uint16_t>(v));
    Record(out, 0x0325, words);
}

// A width × height 8-bit bitmap packed in runs (run-length compression,
// the runs given, padded to whole words) with two colours, white and
// red, stretched over the window's destWidth × destHeight units from its
// corner.
inline void PackedBitmap(std::vector<uint8_t>& out, uint16_t width, uint16_t height,
                         uint16_t destWidth, uint16_t destHeight,
                         const std::vector<uint8_t>& runs) {
    const uint16_t bytes = static_cast<uint16_t>(runs.size());
    std::vector<uint16_t> words = {0x0020, 0x00CC,     0,         height, width, 0,
                                   0,      destHeight, destWidth, 0,      0};
    // The header: its size, width, height, planes, bits, compression, the
    // packed bytes, no resolution, two colours.
    const uint16_t header[20] = {40,    0, width, 0, height, 0, 1, 8, 1, 0,
                                 bytes, 0, 0,     0, 0,      0, 2, 0, 0, 0};
    words.insert(words.end(), header, header + 20);
    const uint16_t colours[4] = {0xFFFF, 0x00FF, 0x0000, 0x00FF}; // white, red
    words.insert(words.end(), colours, colours + 4);
    for (size_t i = 0; i < runs.size(); i += 2)
        words.push_back(
            static_cast<uint16_t>(runs[i] | (i + 1 < runs.size() ? runs[i + 1] << 8 : 0)));
    Record(out, 0x0F43, words);
}

// A solid pen `width` units wide, made as the next object.
inline void Pen(std::vector<uint8_t>& out, uint16_t width) {
    Record(out, 0x02FA, {0, width, 0, 0, 0});
}

// A placeable WMF of the box whose window is the box, with a solid red
// brush selected (the default pen stays), then the records given. Room for
// `objects` objects: the brush, one pen and what the records make.
inline std::vector<uint8_t> PlaceableRed(const Box& b, const std::vector<uint8_t>& drawing,
                                         uint16_t type = 1, uint16_t objects = 2) {
    const uint16_t w = static_cast<uint16_t>(b.right - b.left);
    const uint16_t h = static_cast<uint16_t>(b.bottom - b.top);
    std::vector<uint8_t> records;
    Record(records, 0x020B, {static_cast<uint16_t>(b.top), static_cast<uint16_t>(b.left)});
    Record(records, 0x020C, {h, w});
    Record(records, 0x02FC, {0, 0x00FF, 0x0000, 0}); // solid red brush
    Record(records, 0x012D, {0});
    records.insert(records.end(), drawing.begin(), drawing.end());
    Record(records, 0x0000, {});
    std::vector<uint8_t> out;
    const uint16_t head[10] = {0xCDD7,
                               0x9AC6,
                               0,
                               static_cast<uint16_t>(b.left),
                               static_cast<uint16_t>(b.top),
                               static_cast<uint16_t>(b.right),
                               static_cast<uint16_t>(b.bottom),
                               b.unitsPerInch,
                               0,
                               0};
    uint16_t sum = 0;
    for (uint16_t word : head) {
        Put16(out, word);
        sum ^= word;
    }
    Put16(out, sum);
    Put16(out, type);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, static_cast<uint32_t>(9 + records.size() / 2));
    Put16(out, objects);
    Put32(out, 8);
    Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// The same with no outline selected, then the drawing records given.
inline std::vector<uint8_t> PlaceableWith(const Box& b, const std::vector<uint8_t>& drawing,
                                          uint16_t type = 1) {
    std::vector<uint8_t> records;
    Record(records, 0x02FA, {5, 0, 0, 0, 0}); // no outline
    Record(records, 0x012D, {1});
    records.insert(records.end(), drawing.begin(), drawing.end());
    return PlaceableRed(b, records, type);
}

// The box with a red rectangle over its left half.
inline std::vector<uint8_t> Placeable(const Box& b, uint16_t type = 1) {
    const uint16_t w = static_cast<uint16_t>(b.right - b.left);
    std::vector<uint8_t> drawing;
    Record(drawing, 0x041B,
           {static_cast<uint16_t>(b.bottom), static_cast<uint16_t>(b.left + w / 2),
            static_cast<uint16_t>(b.top), static_cast<uint16_t>(b.left)});
    return PlaceableWith(b, drawing, type);
}

} // namespace wmf
