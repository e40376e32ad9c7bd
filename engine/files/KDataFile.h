// The engine's files: KDataFile, the read-only data file whose name is looked
// up first among the members of the mounted archives and then opened as a
// plain file, with seeks, tells and reads that answer numeric result codes
// (KDataFileResult); the list of mounted archives (KArchiveList), which it
// sees only as data files answering FindMember; and the list node they are
// chained with. The TAR reader itself is KTarArchive (KTarArchive.h).
#pragma once

#include <cstdint>
#include <cstdio>

// Result codes of KDataFile operations.
enum KDataFileResult : int32_t {
    K_DATAFILE_OK = 0,
    K_DATAFILE_NOT_OPEN = 100,  // not open (or, for Open, already open)
    K_DATAFILE_BAD_STATE = 101, // read in an unexpected state
    K_DATAFILE_BAD_ARG = 102,   // open mode or seek origin not accepted
    K_DATAFILE_NOT_FOUND = 104, // plain file missing or member not in an archive
    K_DATAFILE_READ_FAIL = 106, // short read, no handle, read of 0 bytes, corrupt archive
};

// Root of the engine's list-linked objects.
class ObjectBase {
  public:
    virtual ~ObjectBase() {}
};

// Intrusive doubly linked list node; a copy carries no links.
class KListNode : public ObjectBase {
  public:
    KListNode() {}
    KListNode(const KListNode&) {}
    KListNode& operator=(const KListNode&) { return *this; }

    KListNode* _next = nullptr;
    KListNode* _prev = nullptr;
};

class KDataFile : public KListNode {
  public:
    static const int32_t kModeRead = 1000;

    KDataFile() {}
    ~KDataFile() override;
    KDataFile(const KDataFile&) = delete;
    KDataFile& operator=(const KDataFile&) = delete;

    // Default: not an archive (100). Archives open `target` as a view of the
    // member called `name` and answer 0.
    virtual int32_t FindMember(const char* name, KDataFile* target);

    int32_t Open(const char* name, int32_t mode);
    int32_t Close();
    int32_t Seek(int32_t offset, int32_t origin);
    int32_t Tell(uint32_t& position);
    // Exactly `size` bytes or 106. A member view never reads past its member.
    int32_t Read(void* buffer, uint32_t size);
    // Opens this file as a view of `length` bytes starting at the parent's
    // current position, sharing the parent's handle.
    int32_t OpenInParent(KDataFile* parent, uint32_t length);

    // Opens `name` as a TAR archive and appends it to the mounted archives
    // (defined with the TAR reader, which is the archive kind it makes).
    static int32_t MountArchive(const char* name);

    bool IsOpen() const { return _file != nullptr; }

  protected:
    FILE* _file = nullptr;
    uint8_t _borrowed = 0;
    int32_t _state = 0;
    uint32_t _base = 0;
    uint32_t _length = 0;
};

// Head of a circular list of mounted archives, in mounting order; unlinks
// (does not delete) them when destroyed. Open asks each in turn through
// FindMember, so the list needs to know no archive format.
class KArchiveList : public KListNode {
  public:
    KArchiveList();
    ~KArchiveList() override;

    void Append(KDataFile* archive);
    void Unlink(KDataFile* archive);
    KDataFile* First() const;
    KDataFile* Next(const KDataFile* archive) const;

    int32_t _count = 0;

    static KArchiveList s_archives;
};
