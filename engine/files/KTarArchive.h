// KTarArchive: a data file read as a TAR archive whose members are found by
// walking the 512-byte headers and opened as views on the archive's handle.
// Mounted with KDataFile::MountArchive into KArchiveList::s_archives.
#pragma once

#include "engine/files/KDataFile.h"

class KTarArchive : public KDataFile {
  public:
    static const uint32_t kBlockSize = 512;
    static const uint32_t kNameFieldLength = 100; // header name field, maybe unterminated
    static const uint32_t kMaxAskedName = 259;    // characters of an asked name kept

    int32_t Open(const char* name);
    // Opens `target` as a view of the regular-file member called `name`
    // (case ignored, '\' taken as '/'): 0, 104 when absent, 106 when the
    // archive is truncated or corrupt.
    int32_t FindMember(const char* name, KDataFile* target) override;
};
