// Reading and crash-safe writing of the saved files over the platform's
// descriptor calls (savedfile_io.h).
#include "game/screens/saved/savedfile.h"

#include "game/screens/saved/savedfile_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Bytes moved at a time when a longer file's tail is carried into the new file.
constexpr size_t kTailChunkSize = 16384;
// The temporary file beside the target: the target's name and this.
constexpr char kTempSuffix[] = ".tmp";

SavedFileReplacer s_replacer = nullptr;

SavedFileMove replaceTarget(const char* from, const char* to) {
    return s_replacer ? s_replacer(from, to) : savedio::replaceFile(from, to);
}

// The name of the temporary file beside a target. Every target that fits a
// path buffer has a temporary name that fits.
struct TempPath {
    char text[kMaxPathSize + sizeof kTempSuffix - 1];
};

bool tempPathOf(const char* path, TempPath& temp) {
    if (!path || std::strlen(path) >= kMaxPathSize) return false;
    std::snprintf(temp.text, sizeof temp.text, "%s%s", path, kTempSuffix);
    return true;
}

// Whether the system refused to make a file (access denied, or the name held
// by another program), rather than failing at it (a full disk, a bad path).
bool refused(int error) {
    return error == EACCES || error == EPERM;
}

// Copies everything from offset `from` of `in` to the end onto `out`.
bool copyTail(int in, size_t from, int out) {
    if (!savedio::seekTo(in, static_cast<long>(from))) return false;
    static char chunk[kTailChunkSize];
    for (;;) {
        const long n = savedio::readSome(in, chunk, sizeof chunk);
        if (n < 0) return false;
        if (n == 0) return true;
        if (!savedio::writeAll(out, chunk, static_cast<size_t>(n))) return false;
    }
}

// Writes the image, then the bytes behind it of the open target `old` (-1
// for none), into the temporary file, flushes it and moves it over the
// target. `old` is closed before the move, which an open target would
// hinder. A temporary file that is not moved is removed.
SavedFileMove saveThroughTemp(const char* temp, const char* path, int old, const uint8_t* image,
                              size_t size) {
    const int out = savedio::createTemp(temp);
    const int createError = errno;
    bool written = out >= 0 && savedio::writeAll(out, image, size);
    if (written && old >= 0) written = copyTail(old, size, out);
    if (out >= 0) written = savedio::flushAndClose(out) && written;
    if (old >= 0) savedio::closeFile(old);
    if (out < 0) return refused(createError) ? SavedFileMove::Refused : SavedFileMove::Failed;
    const SavedFileMove move = written ? replaceTarget(temp, path) : SavedFileMove::Failed;
    if (move != SavedFileMove::Moved) savedio::removeFile(temp);
    return move;
}

// Writes the image over the start of the existing target and flushes it.
bool writeInPlace(const char* path, const uint8_t* image, size_t size) {
    const int fd = savedio::openUpdate(path);
    if (fd < 0) return false;
    const bool written = savedio::writeAll(fd, image, size);
    return savedio::flushAndClose(fd) && written;
}

} // namespace

SavedFileRead readSavedFile(const char* path, uint8_t* buffer, size_t size) {
    if (!path || std::strlen(path) >= kMaxPathSize) return {SavedFileRead::Failed, 0};
    const int fd = savedio::openRead(path);
    if (fd < 0) return {errno == ENOENT ? SavedFileRead::Missing : SavedFileRead::Failed, 0};
    size_t count = 0;
    bool failed = false;
    while (count < size) {
        const long n = savedio::readSome(fd, buffer + count, size - count);
        if (n < 0) failed = true;
        if (n <= 0) break;
        count += static_cast<size_t>(n);
    }
    savedio::closeFile(fd);
    return {failed ? SavedFileRead::Failed : SavedFileRead::Read, count};
}

bool writeSavedFile(const char* path, const uint8_t* image, size_t size) {
    TempPath temp;
    if (!tempPathOf(path, temp)) return false;
    // Opening the target for writing first keeps a file that may not be
    // written (read-only, locked) as it is, and gives its tail to carry over.
    const int old = savedio::openUpdate(path);
    if (old < 0 && errno != ENOENT) return false;
    const bool existed = old >= 0;
    const SavedFileMove move = saveThroughTemp(temp.text, path, old, image, size);
    if (move == SavedFileMove::Moved) return true;
    // A program that holds the target sharing its writing, or a folder that
    // takes no new file, still lets the old file be written.
    return move == SavedFileMove::Refused && existed && writeInPlace(path, image, size);
}

bool replaceSavedFile(const char* path, const uint8_t* bytes, size_t size) {
    TempPath temp;
    if (!tempPathOf(path, temp)) return false;
    return saveThroughTemp(temp.text, path, -1, bytes, size) == SavedFileMove::Moved;
}

void removeSavedFileLeftover(const char* path) {
    TempPath temp;
    if (tempPathOf(path, temp)) savedio::removeFile(temp.text);
}

void setSavedFileReplacer(SavedFileReplacer replacer) {
    s_replacer = replacer;
}

bool pathExists(const char* path) {
    return savedio::pathExists(path);
}

bool makeFolder(const char* path) {
    return savedio::makeFolder(path);
}
