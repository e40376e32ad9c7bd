// The folder the saved-file tests use as the documents folder, and the shared
// fixture that gives every test an empty settings folder and zeroed records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Natively a fresh temporary folder; under Wine the real documents folder of a
// throw-away HOME and Wine prefix (see savedfiles_env_win.cpp).
std::string testDocumentsFolder();

using Bytes = std::vector<uint8_t>;

class SavedFilesTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string folder() const;                   // the settings folder
    std::string path(const char* fileName) const; // a file in it
    bool exists(const char* fileName) const;
    Bytes readFile(const char* fileName) const;
    void writeFile(const char* fileName, const Bytes& bytes) const;
    // Files in the settings folder, names only, sorted.
    std::vector<std::string> listFolder() const;

    std::string documents_;
};

// Bytes helpers for building file images independently of the code under test.
void putLE(Bytes& bytes, size_t offset, int32_t value);
int32_t getLE(const Bytes& bytes, size_t offset);
// n bytes of a repeating, position-dependent pattern.
Bytes pattern(size_t n, uint8_t seed);
// What a file that held `old` holds once `image` is saved over it: the image,
// and behind it the rest of a longer file.
Bytes savedOver(const Bytes& old, const Bytes& image);
