// The generator's view of the game's tables: the sprite cells it paints come
// from the game's sheet table (game/play/cells.h) and the files it writes
// from the game's sheet and sound tables (game/screens/soundfiles.h), so the
// pictures and sounds are made where the game looks for them.
#pragma once

#include <array>
#include <cstddef>

#include "game/play/cells.h"
#include "game/screens/sound/soundfiles.h"

namespace datagen {

using Cell = ::SheetCell;
using Group = ::CellGroup;
using ::findCell;
using ::kCellCount;
using ::kCells;
using ::Sheet;

// A sheet as the data folder holds it: the file name in lower case.
struct SheetInfo {
    Sheet sheet;
    const char* file;
    int width, height;
};

// A key of the name-entry grid: its label, centre on the items sheet and
// diameter.
struct NameKey {
    const char* label;
    int cx, cy;
    int diameter;
};

extern const std::array<SheetInfo, 4> kSheets;
extern const std::array<NameKey, kNameKeyCount> kNameKeys;
// The data folder's file names (without extension) of the samples, by slot,
// and of the menu and game songs.
extern const std::array<const char*, kSoundCount> kSampleNames;
extern const std::array<const char*, kSongCount> kSongNames;

// Samples the game plays at a fixed absolute rate and the rate they are made at.
struct PitchedSample {
    const char* name;
    int rate;
};
extern const PitchedSample kPitchedSamples[5];

// Cells drawn zoomed across the whole window with linear filtering (the
// backdrop): the filter reaches half a texel past the cell's edges, so the
// texels one beyond each edge, where the sheet goes on, repeat the cell's
// edge texels instead of the transparent ones around other cells.
extern const std::array<int, 1> kPaddedCells;

const SheetInfo& sheetInfo(Sheet s);
// The data folder's name of a sample slot.
inline const char* sampleName(SoundId id) {
    return kSampleNames[static_cast<int>(id)];
}

} // namespace datagen
