// TAR archives: finding a member by walking the headers (every header field
// checked against the archive's real length), and mounting an archive.
#include "engine/files/KTarArchive.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

const uint32_t kSizeFieldOffset = 124;
const uint32_t kSizeFieldLength = 12;
const uint32_t kTypeFlagOffset = 156;

bool isZeroBlock(const unsigned char* block) {
    for (uint32_t i = 0; i < KTarArchive::kBlockSize; i++)
        if (block[i]) return false;
    return true;
}

// The size field: octal digits (after any leading spaces) up to the first
// other character, never past the field. False for the binary (base-256)
// form, which no member this engine reads can need.
bool parseSize(const unsigned char* header, uint64_t& size) {
    const unsigned char* field = header + kSizeFieldOffset;
    if (field[0] & 0x80) return false;
    uint32_t i = 0;
    while (i < kSizeFieldLength && field[i] == ' ')
        i++;
    size = 0;
    for (; i < kSizeFieldLength && field[i] >= '0' && field[i] <= '7'; i++)
        size = size * 8 + (uint64_t)(field[i] - '0');
    return true;
}

// Header name against the asked name, case ignored, over at most the name
// field (which need not be terminated).
bool nameMatches(const unsigned char* header, const std::string& asked) {
    for (uint32_t i = 0; i < KTarArchive::kNameFieldLength; i++) {
        const int a = std::tolower(header[i]);
        const int b = i < asked.size() ? std::tolower((unsigned char)asked[i]) : 0;
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

bool isRegularFile(const unsigned char* header) {
    const unsigned char type = header[kTypeFlagOffset];
    return type == 0 || type == '0';
}

} // namespace

int32_t KTarArchive::Open(const char* name) {
    return KDataFile::Open(name, kModeRead);
}

int32_t KTarArchive::FindMember(const char* name, KDataFile* target) {
    if (!name || !target) return K_DATAFILE_NOT_FOUND;
    std::string asked(name, strnlen(name, kMaxAskedName));
    for (char& c : asked)
        if (c == '\\') c = '/';

    // The archive's own length bounds every member (it may itself be a view).
    uint32_t archiveLength = 0;
    int32_t result = Seek(0, SEEK_END);
    if (result == K_DATAFILE_OK) result = Tell(archiveLength);
    if (result != K_DATAFILE_OK) return result;
    if ((int32_t)archiveLength < 0) return K_DATAFILE_READ_FAIL;

    unsigned char header[kBlockSize];
    Seek(0, SEEK_SET);
    result = Read(header, kBlockSize);
    for (;;) {
        if (result != K_DATAFILE_OK) return result;
        if (isZeroBlock(header)) return K_DATAFILE_NOT_FOUND;
        uint64_t size = 0;
        uint32_t dataStart = 0;
        if (!parseSize(header, size) || Tell(dataStart) != K_DATAFILE_OK)
            return K_DATAFILE_READ_FAIL;
        if (dataStart > archiveLength || size > archiveLength - dataStart)
            return K_DATAFILE_READ_FAIL; // member runs past the end of the archive
        if (isRegularFile(header) && nameMatches(header, asked))
            return target->OpenInParent(this, (uint32_t)size);
        const uint64_t padded = (size + kBlockSize - 1) / kBlockSize * kBlockSize;
        Seek((int32_t)padded, SEEK_CUR);
        result = Read(header, kBlockSize);
    }
}

// Mounting makes a TAR archive: the plain data file knows archives only
// through FindMember, so this is where the archive kind is chosen.
int32_t KDataFile::MountArchive(const char* name) {
    KTarArchive* archive = new KTarArchive();
    const int32_t result = archive->Open(name);
    if (result != K_DATAFILE_OK) {
        delete archive;
        return result;
    }
    KArchiveList::s_archives.Append(archive);
    return K_DATAFILE_OK;
}
