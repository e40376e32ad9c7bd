// The options record against its file.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/gameoptions.h"

#include <climits>

namespace {

// An options image with every byte distinct from the defaults.
Bytes optionsImage(uint8_t sound, uint8_t effects, uint8_t music, int32_t runCount) {
    Bytes image = pattern(108, 0x90);
    image[0] = sound;
    image[1] = effects;
    image[2] = music;
    putLE(image, 4, runCount);
    return image;
}

} // namespace

class OptionsFile : public SavedFilesTest {};

TEST_F(OptionsFile, FreshFolderGivesDefaultsAndWritesNothing) {
    loadOptions();
    EXPECT_EQ(g_options.sound, 1);
    EXPECT_EQ(g_options.effects, 1);
    EXPECT_EQ(g_options.music, 1);
    EXPECT_EQ(g_options.runCount, 0);
    EXPECT_TRUE(listFolder().empty());
}

// A whole file has its run counter raised and is written back at once; every
// other byte stays as the file held it.
TEST_F(OptionsFile, WholeFileRaisesTheRunCount) {
    struct Case {
        int32_t before, after;
    } const cases[] = {{0, 1}, {1, 2}, {2, 3}, {-1, 0}, {INT32_MAX, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const Bytes image = optionsImage(0, 1, 0, c.before);
        writeFile("options.dat", image);
        loadOptions();
        Bytes expected = image;
        putLE(expected, 4, c.after);
        EXPECT_EQ(readFile("options.dat"), expected);
        EXPECT_EQ(g_options.runCount, c.after);
        EXPECT_EQ(g_options.sound, 0);
        EXPECT_EQ(g_options.effects, 1);
        EXPECT_EQ(g_options.reserved8, image[8]);
        EXPECT_EQ(g_options.reserved59[48], image[107]);
    }
}

// A short file gives the defaults over the bytes that arrived, and stays as
// it is on disk.
TEST_F(OptionsFile, ShortFileGivesDefaultsAndIsNotWritten) {
    Bytes image = optionsImage(0, 0, 0, 7);
    image.resize(107);
    writeFile("options.dat", image);
    loadOptions();
    EXPECT_EQ(g_options.sound, 1);
    EXPECT_EQ(g_options.effects, 1);
    EXPECT_EQ(g_options.music, 1);
    EXPECT_EQ(g_options.runCount, 0);
    EXPECT_EQ(g_options.reserved8, 0);
    EXPECT_EQ(g_options.reserved58, 0);
    EXPECT_EQ(g_options.reserved3, image[3]);
    EXPECT_EQ(g_options.reserved9[0], image[9]);
    EXPECT_EQ(g_options.reserved59[47], image[106]);
    EXPECT_EQ(g_options.reserved59[48], 0); // byte 107 did not arrive
    EXPECT_EQ(readFile("options.dat"), image);
}

// A longer file: the first 108 bytes are read, raised and written back; the
// rest of the file is carried over unchanged.
TEST_F(OptionsFile, LongerFileKeepsItsLength) {
    Bytes image = pattern(200, 0x11);
    putLE(image, 4, 41);
    writeFile("options.dat", image);
    loadOptions();
    Bytes expected = image;
    putLE(expected, 4, 42);
    EXPECT_EQ(readFile("options.dat"), expected);
}

// A switch byte of 2-255 counts as on; turning a switch over gives 1 for 0
// and 0 for anything else.
TEST_F(OptionsFile, SwitchBytes) {
    struct Case {
        uint8_t stored;
        bool on;
        uint8_t turned;
    } const cases[] = {{0, false, 1}, {1, true, 0}, {2, true, 0}, {255, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        writeFile("options.dat", optionsImage(c.stored, c.stored, c.stored, 5));
        loadOptions();
        EXPECT_EQ(g_options.music, c.stored);
        EXPECT_EQ(optionOn(g_options.music), c.on);
        toggleOption(g_options.music);
        EXPECT_EQ(g_options.music, c.turned);
        saveOptions();
        EXPECT_EQ(readFile("options.dat")[2], c.turned);
    }
}
