// The platform's low-level file calls behind savedfile.cpp: one
// implementation for Windows (savedfile_win.cpp), one for POSIX
// (savedfile_posix.cpp). Descriptors are the C runtime's; failures set errno.
#pragma once
#include <cstddef>

#include "game/screens/saved/savedfile.h"

namespace savedio {

int openRead(const char* path);   // read-only, binary
int openUpdate(const char* path); // read and write, binary, existing file only
int createTemp(const char* path); // write, binary, created or truncated, mode rw
// Bytes read (0 at the end), -1 on error.
long readSome(int fd, void* buffer, size_t size);
// Writes everything or fails.
bool writeAll(int fd, const void* data, size_t size);
bool seekTo(int fd, long offset);
// Flushes the file to the disk, then closes it; false when either fails.
bool flushAndClose(int fd);
void closeFile(int fd);
void removeFile(const char* path);
// Moves from over to (replacing it) so that the move itself reaches the disk.
SavedFileMove replaceFile(const char* from, const char* to);
bool pathExists(const char* path);
bool makeFolder(const char* path);

} // namespace savedio
