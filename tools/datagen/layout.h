// The cell layout of the game's picture sheets: every source rectangle the
// game draws from, the name-entry keys and the sample and song names. Shared
// by the generator (which paints into these rectangles) and the data tests.
#pragma once

#include <cstddef>

namespace datagen {

enum class Sheet { Items, Items2, Flare, Logo };
enum class Group { Screen, Scenery, Target, Item, Label, Prize, Font, Bigdigit, Particle, Logo };

struct Cell {
    int id;
    Sheet sheet;
    Group group;
    int x1, y1, x2, y2; // half-open, sheet pixels, y downwards
    char ch;            // glyph character for Font / Bigdigit cells, else 0
    float advance;      // pen advance of a glyph at scale 1, else 0
    const char* name;
    int w() const { return x2 - x1; }
    int h() const { return y2 - y1; }
};

struct SheetInfo {
    Sheet sheet;
    const char* file; // under the data folder
    int width, height;
};

struct NameKey {
    const char* label;
    int cx, cy; // centre on the items sheet
    int diameter;
};

extern const Cell kCells[];
extern const std::size_t kCellCount;
extern const SheetInfo kSheets[4];
extern const NameKey kNameKeys[29];
extern const char* const kSampleNames[25];
extern const char* const kSongNames[2];

// Samples the game plays at a fixed absolute rate and the rate they are made at.
struct PitchedSample {
    const char* name;
    int rate;
};
extern const PitchedSample kPitchedSamples[5];

const Cell* findCell(int id);
const SheetInfo& sheetInfo(Sheet s);

} // namespace datagen
