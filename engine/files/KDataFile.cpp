// Plain data files and member views: open through the mounted archives,
// seek, tell and read with result codes; views stay inside their member.
#include "engine/files/KDataFile.h"

#include "engine/system/KSystem.h"

#include <cctype>
#include <string>

namespace {

// The name an archive knows a file by: a name inside the program folder
// (lower case, as the picture loader passes names) loses the folder and one
// separator; any other name is kept whole.
std::string memberNameOf(const std::string& name) {
    // Example: folder C:\Game and name c:\game\data\a.png give data\a.png, skipping the 7 folder
    // characters and one separator.
    const char* folder = KSystem::GetExeFolder();
    // Without this an empty folder would match every name and drop its first character.
    if (!*folder) return name;
    std::string lower(folder);
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    // The comparison is case-sensitive, so a name with capitals keeps its folder.
    if (name.compare(0, lower.size(), lower) != 0) return name;
    size_t start = lower.size() + (name.size() > lower.size() ? 1 : 0);
    return name.substr(start);
}

} // namespace

KDataFile::~KDataFile() {
    Close();
}

int32_t KDataFile::FindMember(const char*, KDataFile*) {
    return K_DATAFILE_NOT_OPEN;
}

int32_t KDataFile::Open(const char* name, int32_t mode) {
    if (!name) return K_DATAFILE_NOT_FOUND;
    const std::string fullName(name);
    const std::string memberName = memberNameOf(fullName);
    if (_file) return K_DATAFILE_NOT_OPEN;
    if (mode != kModeRead) return K_DATAFILE_BAD_ARG;

    KArchiveList& list = KArchiveList::s_archives;
    // Mounted archives are asked in mounting order, and the first one answering 0 has already
    // opened this file as a view of its member. Mounting an archive also comes through here, so an
    // archive may sit inside an earlier one.
    for (KDataFile* a = list.First(); a; a = list.Next(a)) {
        if (a->FindMember(memberName.c_str(), this) == K_DATAFILE_OK) return K_DATAFILE_OK;
    }
    // The full name is opened from disk only when no archive has it.
    _file = std::fopen(fullName.c_str(), "rb");
    if (!_file) return K_DATAFILE_NOT_FOUND;
    _borrowed = 0;
    _state = kModeRead;
    _base = 0;
    _length = 0;
    return K_DATAFILE_OK;
}

int32_t KDataFile::Close() {
    // A view's handle belongs to its parent archive and stays open.
    if (_file && !_borrowed) std::fclose(_file);
    _file = nullptr;
    _borrowed = 0;
    _state = 0;
    _base = 0;
    _length = 0;
    return K_DATAFILE_OK;
}

int32_t KDataFile::Seek(int32_t offset, int32_t origin) {
    if (!_file) return K_DATAFILE_NOT_OPEN;
    switch (origin) {
    case SEEK_SET:
        // Offsets are member-relative: a view at base 1536 seeking 10 lands at 1546.
        std::fseek(_file, (long)((int64_t)_base + offset), SEEK_SET);
        break;
    case SEEK_CUR:
        std::fseek(_file, offset, SEEK_CUR);
        break;
    case SEEK_END:
        // A view ends at base plus length: base 1536, length 100 and offset -4 give 1632.
        if (_borrowed)
            std::fseek(_file, (long)((int64_t)_base + _length + offset), SEEK_SET);
        else
            std::fseek(_file, offset, SEEK_END);
        break;
    default:
        return K_DATAFILE_BAD_ARG;
    }
    return K_DATAFILE_OK;
}

int32_t KDataFile::Tell(uint32_t& position) {
    if (!_file) return K_DATAFILE_NOT_OPEN;
    position = (uint32_t)(std::ftell(_file) - (long)_base);
    return K_DATAFILE_OK;
}

int32_t KDataFile::Read(void* buffer, uint32_t size) {
    if (!_file) return K_DATAFILE_NOT_OPEN;
    if (_state != kModeRead) return K_DATAFILE_BAD_STATE;
    // A zero-byte request counts as a failure.
    if (size == 0 || !buffer) return K_DATAFILE_READ_FAIL;
    uint32_t wanted = size;
    if (_borrowed) {
        // A view reads only its own member, never the next header.
        const int64_t pos = std::ftell(_file);
        const int64_t end = (int64_t)_base + _length;
        // A position outside the member, such as after seeking to its end, reads nothing.
        if (pos < (int64_t)_base || pos >= end) return K_DATAFILE_READ_FAIL;
        // With base 1024, length 100, position 1100 and size 50, 24 bytes are read, and 106 is
        // answered because got differs from size.
        if ((int64_t)wanted > end - pos) wanted = (uint32_t)(end - pos);
    }
    const size_t got = std::fread(buffer, 1, wanted, _file);
    return got == size ? K_DATAFILE_OK : K_DATAFILE_READ_FAIL;
}

int32_t KDataFile::OpenInParent(KDataFile* parent, uint32_t length) {
    if (_file || !parent || parent->_state != kModeRead) return K_DATAFILE_NOT_OPEN;
    if (!parent->_file) return K_DATAFILE_READ_FAIL;
    // The view begins at the parent's absolute position, which is just past the member header when
    // FindMember calls.
    const long pos = std::ftell(parent->_file);
    if (pos < 0) return K_DATAFILE_READ_FAIL;
    // Parent and view share one FILE, so a read or seek through either moves the other.
    _file = parent->_file;
    _borrowed = 1;
    _state = kModeRead;
    _base = (uint32_t)pos;
    _length = length;
    return K_DATAFILE_OK;
}

// --- the mounted archives --------------------------------------------------

KArchiveList KArchiveList::s_archives;

KArchiveList::KArchiveList() {
    // An empty list is the head linked to itself.
    _next = _prev = this;
}

KArchiveList::~KArchiveList() {
    while (_next != this)
        Unlink(static_cast<KDataFile*>(_next));
    _count = 0;
}

void KArchiveList::Append(KDataFile* archive) {
    archive->_prev = _prev;
    archive->_next = this;
    _prev->_next = archive;
    _prev = archive;
    _count++;
}

void KArchiveList::Unlink(KDataFile* archive) {
    // An unlinked archive has a null _next, so a second Unlink changes nothing, not even the
    // count.
    if (!archive->_next) return;
    archive->_prev->_next = archive->_next;
    archive->_next->_prev = archive->_prev;
    archive->_next = archive->_prev = nullptr;
    _count--;
}

KDataFile* KArchiveList::First() const {
    // The head is never returned as an archive.
    return _next == this ? nullptr : static_cast<KDataFile*>(_next);
}

KDataFile* KArchiveList::Next(const KDataFile* archive) const {
    return archive->_next == this ? nullptr : static_cast<KDataFile*>(archive->_next);
}
