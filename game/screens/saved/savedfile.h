// Reading and crash-safe writing of the saved files (options, prizes,
// hiscores): raw little-endian record images through the C runtime's
// descriptor calls in binary mode, and the little-endian byte helpers.
#pragma once
#include <cstddef>
#include <cstdint>

// Size of every path buffer, terminator included. Reads and writes refuse
// longer paths alike.
constexpr size_t kMaxPathSize = 512;

struct SavedFileRead {
    enum Status {
        Read,    // opened; `count` bytes arrived (at most the size asked for)
        Missing, // the file does not exist
        Failed,  // no path, or it exists but cannot be opened or read
    };
    Status status;
    size_t count;
};

// Reads up to `size` bytes from the start of the file into `buffer`; the bytes
// after those that arrived are left as they were.
SavedFileRead readSavedFile(const char* path, uint8_t* buffer, size_t size);

// Replaces the first `size` bytes of the file with `image`, keeping any bytes
// that a longer file holds behind them. The new content goes to a temporary
// file beside the target, is flushed, and is then moved over the target, so a
// crash leaves either the old or the new file whole. When the system refuses
// the move (another program holds the target, sharing its writing) or the
// temporary file (a folder where files may be changed but none created), an
// existing target is written in place instead and flushed: it then holds
// what the move would have left, though a crash during that write may leave
// it part old, part new. When the target exists but cannot be opened for
// writing, nothing is done. Returns whether the file now holds the image.
bool writeSavedFile(const char* path, const uint8_t* image, size_t size);

// Makes the file hold exactly `size` bytes of `bytes`, whatever it held
// before, through a temporary file and a move (never in place, which would
// leave the tail of a longer file). Returns whether it does.
bool replaceSavedFile(const char* path, const uint8_t* bytes, size_t size);

// Removes the temporary file that a save of path cut short (by a kill or a
// power cut) may have left beside it.
void removeSavedFileLeftover(const char* path);

// What became of a move of the written temporary file over the target.
enum class SavedFileMove {
    Moved,
    Refused, // the system would not do it: the target is held, or access is denied
    Failed,  // anything else (a disk error, a crash before the move)
};

// The step that moves the written temporary file over the target. Tests swap
// it to simulate a crash before the move or a refusal; nullptr restores the
// real one.
using SavedFileReplacer = SavedFileMove (*)(const char* from, const char* to);
void setSavedFileReplacer(SavedFileReplacer replacer);

// Whether anything (file or folder) exists at path.
bool pathExists(const char* path);
// Makes one folder; false when it could not be made.
bool makeFolder(const char* path);

inline void putInt32LE(uint8_t* out, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(u);
    out[1] = static_cast<uint8_t>(u >> 8);
    out[2] = static_cast<uint8_t>(u >> 16);
    out[3] = static_cast<uint8_t>(u >> 24);
}

inline int32_t getInt32LE(const uint8_t* in) {
    const uint32_t u = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                       static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
    return static_cast<int32_t>(u);
}
