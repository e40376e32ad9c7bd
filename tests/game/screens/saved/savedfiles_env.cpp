// The shared fixture of the saved-file tests.
#include "tests/game/screens/saved/savedfiles_env.h"

#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// The documents folder must be set before folder() can resolve the settings path; the old folder
// is removed and every global list zeroed so each test starts with no files and no leftover state.
void SavedFilesTest::SetUp() {
    documents_ = testDocumentsFolder();
    ASSERT_FALSE(documents_.empty());
    setDocumentsFolder(documents_.c_str());
    fs::remove_all(folder());
    // Passing nullptr drops any replacer a previous test installed.
    setSavedFileReplacer(nullptr);
    std::memset(g_hiscores, 0, sizeof g_hiscores);
    std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
    std::memset(&g_options, 0, sizeof g_options);
    std::memset(g_prizes, 0, sizeof g_prizes);
    // -1 is the no-place value, as placeNewScore returns for a score that does not enter.
    g_hiscorePlace = -1;
    createSettingsFolder();
    ASSERT_TRUE(fs::is_directory(folder()));
}

void SavedFilesTest::TearDown() {
    setSavedFileReplacer(nullptr);
    std::error_code ec;
    // The error_code overload keeps teardown from throwing when the folder is already gone.
    fs::remove_all(folder(), ec);
}

std::string SavedFilesTest::folder() const {
    char out[kMaxPathSize];
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(settingsFolderPath(out, sizeof out));
    return out;
}

std::string SavedFilesTest::path(const char* fileName) const {
    char out[kMaxPathSize];
    EXPECT_TRUE(settingsFilePath(fileName, out, sizeof out));
    return out;
}

bool SavedFilesTest::exists(const char* fileName) const {
    return fs::exists(path(fileName));
}

Bytes SavedFilesTest::readFile(const char* fileName) const {
    std::ifstream in(path(fileName), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SavedFilesTest::writeFile(const char* fileName, const Bytes& bytes) const {
    std::ofstream out(path(fileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // ASSERT in this void helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(out.good());
}

std::vector<std::string> SavedFilesTest::listFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void putLE(Bytes& bytes, size_t offset, int32_t value) {
    // Writes the value low byte first; at() throws when offset + 4 runs past the end, e.g. -2
    // gives FE FF FF FF.
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(u >> (8 * i));
}

int32_t getLE(const Bytes& bytes, size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
    return static_cast<int32_t>(u);
}

Bytes pattern(size_t n, uint8_t seed) {
    Bytes bytes(n);
    // Each byte is 7 above the one before, plus i >> 8 so each block of 256 differs from the last;
    // e.g. seed 0 starts 0, 7, 14.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// Gives the expected file after saving image over old: image, followed by any bytes of old beyond
// image's length.
Bytes savedOver(const Bytes& old, const Bytes& image) {
    Bytes bytes = image;
    if (old.size() > image.size()) bytes.insert(bytes.end(), old.begin() + image.size(), old.end());
    return bytes;
}
