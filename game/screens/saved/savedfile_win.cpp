// Windows file calls for the saved files: the C runtime's descriptor calls in
// binary mode, and the Windows calls for the move and the folder.
#include "game/screens/saved/savedfile_io.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>

namespace savedio {

int openRead(const char* path) {
    return ::_open(path, _O_RDONLY | _O_BINARY);
}
int openUpdate(const char* path) {
    return ::_open(path, _O_RDWR | _O_BINARY);
}
int createTemp(const char* path) {
    // _S_IREAD | _S_IWRITE creates the file readable and writable, not read-only; _O_BINARY stops
    // newline translation from changing the image bytes.
    return ::_open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long readSome(int fd, void* buffer, size_t size) {
    // The size is narrowed to unsigned for _read, which returns -1 on error and 0 at the end.
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const int n = ::_write(fd, p, static_cast<unsigned>(size));
        // _write returns -1 on error; a return of 0 also fails, so the loop cannot spin.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool seekTo(int fd, long offset) {
    return ::_lseek(fd, offset, SEEK_SET) == offset;
}

bool flushAndClose(int fd) {
    // _commit flushes the file's buffers to the disk; the descriptor is closed even when the
    // commit fails.
    const bool flushed = ::_commit(fd) == 0;
    return (::_close(fd) == 0) && flushed;
}

void closeFile(int fd) {
    ::_close(fd);
}
void removeFile(const char* path) {
    ::_unlink(path);
}

SavedFileMove replaceFile(const char* from, const char* to) {
    // MOVEFILE_REPLACE_EXISTING lets the move replace the target, and MOVEFILE_WRITE_THROUGH makes
    // the call return only after the move has reached the disk.
    if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SavedFileMove::Moved;
    // Access, sharing and lock errors mean another program holds the target or access is denied;
    // they map to Refused, which makes writeSavedFile write in place.
    switch (::GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return SavedFileMove::Refused;
    default:
        return SavedFileMove::Failed;
    }
}

bool pathExists(const char* path) {
    // INVALID_FILE_ATTRIBUTES is returned when nothing exists at the path, whether file or folder.
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool makeFolder(const char* path) {
    // CreateDirectoryA makes one folder with default security and returns nonzero on success; it
    // also fails when the folder already exists.
    return ::CreateDirectoryA(path, nullptr) != 0;
}

} // namespace savedio
