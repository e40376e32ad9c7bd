// POSIX file calls for the saved files (the native build).
#include "game/screens/saved/savedfile_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace savedio {

// Opens the file for reading only, returning -1 when it cannot be opened.
int openRead(const char* path) {
    return ::open(path, O_RDONLY);
}
int openUpdate(const char* path) {
    return ::open(path, O_RDWR);
}
int createTemp(const char* path) {
    // O_TRUNC empties a temporary file left by an earlier save that was cut short; the 0666 mode
    // is reduced by the process umask.
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

long readSome(int fd, void* buffer, size_t size) {
    ssize_t n;
    // A read interrupted by a signal is retried, so a signal never counts as a read error; 0 means
    // the end of the file.
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // Interrupted writes are retried; a write of 0 bytes counts as a failure, so the loop
        // cannot spin without making progress.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool seekTo(int fd, long offset) {
    // lseek returns the new offset, so any other result (including -1) counts as a failure.
    return ::lseek(fd, offset, SEEK_SET) == offset;
}

bool flushAndClose(int fd) {
    // The descriptor is closed even when fsync fails, and either failure makes the result false.
    const bool flushed = ::fsync(fd) == 0;
    return (::close(fd) == 0) && flushed;
}

void closeFile(int fd) {
    ::close(fd);
}
void removeFile(const char* path) {
    ::unlink(path);
}

// The rename is made durable by flushing the folder that holds the entry.
static void flushFolderOf(const char* path) {
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    // Example: "/a/b.dat" gives "/a", "/b.dat" gives "/" (a slash at 0 keeps one character), and
    // "b.dat" gives ".".
    folder = slash == std::string::npos ? "." : folder.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The rename has already happened, so a folder that cannot be opened only skips the flush.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

SavedFileMove replaceFile(const char* from, const char* to) {
    // EBUSY counts as a refusal along with the access errors, which lets writeSavedFile fall back
    // to writing in place.
    if (::rename(from, to) != 0)
        return errno == EACCES || errno == EPERM || errno == EBUSY ? SavedFileMove::Refused
                                                                   : SavedFileMove::Failed;
    // The result is Moved even if the folder flush fails.
    flushFolderOf(to);
    return SavedFileMove::Moved;
}

bool pathExists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

bool makeFolder(const char* path) {
    return ::mkdir(path, 0777) == 0;
}

} // namespace savedio
