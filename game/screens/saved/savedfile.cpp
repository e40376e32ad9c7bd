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

bool replaceTarget(const char* from, const char* to) {
    return s_replacer ? s_replacer(from, to) : savedio::replaceFile(from, to);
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

// Writes the image, then the old file's bytes behind it, into the temporary
// file, and flushes it. `old` is -1 when there is no old file.
bool writeTemp(const char* temp, int old, const uint8_t* image, size_t size) {
    const int out = savedio::createTemp(temp);
    if (out < 0) return false;
    bool ok = savedio::writeAll(out, image, size);
    if (ok && old >= 0) ok = copyTail(old, size, out);
    return savedio::flushAndClose(out) && ok;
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
    if (!path || std::strlen(path) >= kMaxPathSize) return false;
    // Every target that fits a path buffer has a temporary name that fits.
    char temp[kMaxPathSize + sizeof kTempSuffix - 1];
    std::snprintf(temp, sizeof temp, "%s%s", path, kTempSuffix);

    // Opening the target for writing first keeps a file that may not be
    // written (read-only, locked) as it is, and gives its tail to carry over.
    const int old = savedio::openUpdate(path);
    if (old < 0 && errno != ENOENT) return false;
    const bool written = writeTemp(temp, old, image, size);
    if (old >= 0) savedio::closeFile(old);
    if (written && replaceTarget(temp, path)) return true;
    savedio::removeFile(temp);
    return false;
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
