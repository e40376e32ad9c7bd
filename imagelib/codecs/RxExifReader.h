// RxExifReader: walks the marker sections at the head of a JPEG stream,
// keeps them, and fills an ExifRecord with the frame size and colour flag,
// the comment marker's text and the camera data of an APP1 "Exif" block.
// It never fails a decode: what it finds wrong goes into its own error text.
// Every read inside a kept section is bounds-checked in 64-bit arithmetic,
// and the directory walk is bounded in depth and never revisits a directory.
#pragma once

#include <cstdint>

#include "imagelib/RxStream.h"

struct ExifRecord {
    char exifVersion[5];
    char make[32];
    char model[40];
    char dateTime[20];
    int32_t height;
    int32_t width;
    int32_t orientation;
    int32_t isColor;
    int32_t process;
    int32_t flashUsed;
    float focalLength;
    float exposureTime;
    float apertureFNumber;
    float distance;
    float ccdWidth;
    float exposureBias;
    int32_t lightSource;
    int32_t meteringMode;
    int32_t exposureProgram;
    int32_t isoEquivalent;
    int32_t compressionLevel;
    float focalPlaneXRes;
    float focalPlaneYRes;
    float focalPlaneUnits;
    float xResolution;
    float yResolution;
    float resolutionUnit;
    float brightness;
    char comments[1000];
    // Points into a section the reader keeps: valid only while the reader
    // that filled the record lives (its destructor clears it; the size
    // stays as a note that the file had a thumbnail).
    const uint8_t* thumbnail;
    uint32_t thumbnailSize;
    bool isExif;
};

class RxExifReader {
  public:
    static constexpr int kMaxSections = 20;
    // Directory links are followed at most this deep, and at most this many
    // directories are parsed in one Exif block (links back end the walk).
    static constexpr int kMaxDirectoryDepth = 8;
    static constexpr int kMaxDirectories = 32;

    // Fills the caller's record, or one of its own when record is null.
    explicit RxExifReader(ExifRecord* record = nullptr);
    ~RxExifReader();
    RxExifReader(const RxExifReader&) = delete;
    RxExifReader& operator=(const RxExifReader&) = delete;

    // The section walk: true when the start of scan was reached.
    bool DecodeExif(RxStream* stream);
    // block: the APP1 section after its two length bytes.
    bool ParseExif(const uint8_t* block, uint32_t sectionLength);
    void ParseComment(const uint8_t* data, uint32_t sectionLength);
    void ParseSof(const uint8_t* data, int marker);
    // A numeric value of the given format in the block's byte order (the
    // IEEE formats always little-endian); 0 when fewer than the format's
    // bytes are available.
    double ConvertAnyFormat(const uint8_t* value, int format, uint64_t available) const;

    const ExifRecord& Record() const { return *record; }
    const char* LastError() const { return lastError; }
    int SectionsRead() const { return sectionsRead; }
    int SectionType(int slot) const { return sections[slot].type; }

  private:
    struct Section {
        uint8_t* data;
        int type;
        uint32_t size;
    };
    struct Block; // one Exif block being walked

    bool ReadSection(RxStream* stream, int marker);
    void DropSection();
    bool ParseDirectory(Block& block, uint64_t start, int depth);
    bool ParseEntry(Block& block, const uint8_t* entry, int depth, uint64_t* thumbOffset,
                    uint64_t* thumbLength);
    void StoreNumber(int tag, double value);
    void StoreUserComment(const uint8_t* value, uint64_t byteCount);
    bool FollowLink(Block& block, uint64_t offset, int depth);
    void Fail(const char* text);

    ExifRecord* record;
    char lastError[256];
    int32_t exifImageWidth;
    int32_t motorolaOrder;
    Section sections[kMaxSections];
    int32_t sectionsRead;
    int32_t ownsRecord;
};
