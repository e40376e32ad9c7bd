// The generator's names for the game's tables (see layout.h).
#include "tools/datagen/layout.h"

#include <cctype>
#include <cstring>
#include <string>

namespace datagen {
namespace {

// "\data\pang1" -> "pang1": the part after the last backslash.
const char* fileNameOf(const char* path) {
    // Returns a pointer into `path` itself, so the result lives only as long as that string.
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// The data folder's files are written in lower case; Windows finds them
// whatever case the game asks for.
std::string lowerCase(const char* text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reduces each path in a fixed-size table to its file name, keeping the order and count. The names
// point into the original strings.
template <std::size_t N> std::array<const char*, N> fileNamesOf(const char* const (&paths)[N]) {
    std::array<const char*, N> names{};
    for (std::size_t i = 0; i < N; ++i)
        names[i] = fileNameOf(paths[i]);
    return names;
}

// These strings are defined before kSheets in this file, so they already exist when sheetInfos
// stores their c_str pointers during static initialisation.
const std::array<std::string, 4> kSheetFileNames = {
    lowerCase(fileNameOf(kSheetFiles[0].path)), lowerCase(fileNameOf(kSheetFiles[1].path)),
    lowerCase(fileNameOf(kSheetFiles[2].path)), lowerCase(fileNameOf(kSheetFiles[3].path))};

// Copies each sheet's table entry but replaces its path with the lower-case file name.
std::array<SheetInfo, 4> sheetInfos() {
    std::array<SheetInfo, 4> infos{};
    for (std::size_t i = 0; i < infos.size(); ++i)
        infos[i] = {kSheetFiles[i].sheet, kSheetFileNames[i].c_str(), kSheetFiles[i].width,
                    kSheetFiles[i].height};
    return infos;
}

// A to Z, then the three wide keys.
std::array<NameKey, kNameKeyCount> nameKeys() {
    // The letter labels must outlive this call, so they live in static two-char buffers. The
    // second char stays zero from static initialisation, which ends each one-letter string.
    static char letters[26][2];
    static const char* const kWide[] = {"SPACE", "DEL", "DONE"};
    std::array<NameKey, kNameKeyCount> keys{};
    for (int k = 0; k < kNameKeyCount; ++k) {
        // Keys 0 to 25 are the letters A to Z, and keys from 26 on take the wide labels in order.
        const char* label = k < 26 ? letters[k] : kWide[k - 26];
        if (k < 26) letters[k][0] = static_cast<char>('A' + k);
        // The centre and diameter come from Alfa_X, Alfa_Y and Alfa_r at the same index k,
        // truncated to int.
        keys[k] = {label, static_cast<int>(Alfa_X[k]), static_cast<int>(Alfa_Y[k]),
                   static_cast<int>(Alfa_r[k])};
    }
    return keys;
}

} // namespace

const std::array<SheetInfo, 4> kSheets = sheetInfos();
const std::array<NameKey, kNameKeyCount> kNameKeys = nameKeys();
const std::array<const char*, kSoundCount> kSampleNames = fileNamesOf(g_sampleNames);
const std::array<const char*, kSongCount> kSongNames = fileNamesOf(g_songNames);

const PitchedSample kPitchedSamples[5] = {
    {sampleName(SoundId::UfoHit), 16000}, {sampleName(SoundId::Kvakk), 16000},
    {sampleName(SoundId::Rabbit), 16000}, {sampleName(SoundId::Bat), 16000},
    {sampleName(SoundId::Bzz), 27000},
};

const std::array<int, 1> kPaddedCells = {static_cast<int>(CellId::Backdrop)};

// Indexes kSheets by the enum's value, so kSheets must follow the order of the Sheet enum.
const SheetInfo& sheetInfo(Sheet s) {
    return kSheets[static_cast<int>(s)];
}

} // namespace datagen
