// EXIF reader: the JPEG section walk and the TIFF-structured directories of
// an APP1 "Exif" block. Offsets and counts come from the file, so every one
// is checked as offset <= length and count <= length - offset in 64 bits
// before a byte is touched.
#include "imagelib/codecs/RxExifReader.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes per component of the twelve TIFF formats (format 0 counts 0).
const uint8_t kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
constexpr int kMaxFormat = 12;
constexpr int kMaxPadding = 7;
// ParseComment scans at most this many bytes of a comment section, length bytes included, so at
// most 998 characters reach the 1000-byte comments field and its terminator always fits.
constexpr uint32_t kMaxCommentBytes = 1000;
// CopyText writes up to this many characters plus the terminator, so a user comment fills at most
// 200 bytes of comments.
constexpr size_t kMaxUserComment = 199;

// These are the tags the reader acts on; an entry with any other tag reaches StoreNumber and is
// ignored there.
enum Tag : uint16_t {
    kMake = 0x010F,
    kModel = 0x0110,
    kOrientation = 0x0112,
    kXResolution = 0x011A,
    kYResolution = 0x011B,
    kResolutionUnit = 0x0128,
    kThumbnailOffset = 0x0201,
    kThumbnailLength = 0x0202,
    kExposureTime = 0x829A,
    kFNumber = 0x829D,
    kExposureProgram = 0x8822,
    kIsoSpeed = 0x8827,
    kExifDirectory = 0x8769,
    kExifVersion = 0x9000,
    kDateTimeOriginal = 0x9003,
    kCompressedBits = 0x9102,
    kShutterSpeed = 0x9201,
    kAperture = 0x9202,
    kBrightness = 0x9203,
    kExposureBias = 0x9204,
    kMaxAperture = 0x9205,
    kSubjectDistance = 0x9206,
    kMeteringMode = 0x9207,
    kLightSource = 0x9208,
    kFlash = 0x9209,
    kFocalLength = 0x920A,
    kUserComment = 0x9286,
    kPixelXDimension = 0xA002,
    kPixelYDimension = 0xA003,
    kInteropDirectory = 0xA005,
    kFocalPlaneXRes = 0xA20E,
    kFocalPlaneYRes = 0xA20F,
    kFocalPlaneUnit = 0xA210,
};

// Inside [0, length): offset <= length and count <= length - offset.
bool Fits(uint64_t offset, uint64_t count, uint64_t length) {
    // The first test keeps the subtraction from wrapping. Example: offset 10, count 5, length 12
    // fails because 5 > 12 - 10.
    return offset <= length && count <= length - offset;
}

uint16_t Get16u(const uint8_t* p, bool motorola) {
    return motorola ? static_cast<uint16_t>(p[0] << 8 | p[1])
                    : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t Get32u(const uint8_t* p, bool motorola) {
    return motorola ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                    : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

int32_t Get32s(const uint8_t* p, bool motorola) {
    return static_cast<int32_t>(Get32u(p, motorola));
}

// Converting a double that does not fit is undefined: clamp first.
int32_t ToInt(double v) {
    // NaN maps to 0, and out-of-range values map to the nearest int32 limit; 3e9 gives INT32_MAX.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

float ToFloat(double v) {
    // NaN passes through unchanged; infinities and larger magnitudes become ±FLT_MAX.
    if (std::isnan(v)) return static_cast<float>(v);
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// Resolution units to the factor that turns a count per unit into DPI
// terms; other values leave the field as it is.
bool UnitFactor(int unit, float* factor) {
    static const float kFactors[6] = {0, 1.0f, 1.0f, 0.3937008f, 0.03937008f, 0.00003937008f};
    // Units outside 1 to 5 return false without touching factor, so the record keeps its earlier
    // value.
    if (unit < 1 || unit > 5) return false;
    *factor = kFactors[unit];
    return true;
}

// Tags whose number goes into its field as it is.
struct FloatField {
    uint16_t tag;
    float ExifRecord::*field;
};
const FloatField kFloatFields[] = {
    {kXResolution, &ExifRecord::xResolution},       {kYResolution, &ExifRecord::yResolution},
    {kFocalPlaneXRes, &ExifRecord::focalPlaneXRes}, {kFocalPlaneYRes, &ExifRecord::focalPlaneYRes},
    {kExposureTime, &ExifRecord::exposureTime},     {kFNumber, &ExifRecord::apertureFNumber},
    {kFocalLength, &ExifRecord::focalLength},       {kSubjectDistance, &ExifRecord::distance},
    {kExposureBias, &ExifRecord::exposureBias},     {kBrightness, &ExifRecord::brightness},
};
struct IntField {
    uint16_t tag;
    int32_t ExifRecord::*field;
};
const IntField kIntFields[] = {
    {kLightSource, &ExifRecord::lightSource},
    {kMeteringMode, &ExifRecord::meteringMode},
    {kExposureProgram, &ExifRecord::exposureProgram},
    {kCompressedBits, &ExifRecord::compressionLevel},
};

// Stores the number of a tag from the tables above; false for other tags.
bool StorePlainNumber(ExifRecord& r, int tag, double v) {
    for (const FloatField& f : kFloatFields)
        if (f.tag == tag) {
            r.*f.field = ToFloat(v);
            return true;
        }
    for (const IntField& f : kIntFields)
        if (f.tag == tag) {
            r.*f.field = ToInt(v);
            return true;
        }
    return false;
}

// Copies at most max characters of a text value, never past its byte count.
void CopyText(char* dest, size_t max, const uint8_t* value, uint64_t byteCount) {
    // dest must hold max + 1 bytes. The loop stops at max characters, at the byte count or at a
    // NUL, and the terminator goes at n; a 6-byte "Canon\0" copies 5 characters.
    size_t n = 0;
    while (n < max && n < byteCount && value[n] != 0) {
        dest[n] = static_cast<char>(value[n]);
        n++;
    }
    dest[n] = '\0';
}

} // namespace

// The motorola flag of the block being walked selects the byte order.
struct RxExifReader::Block {
    const uint8_t* base; // the byte-order mark: offsets count from here
    // This counts bytes from base to the end of the section, and every Fits check measures against
    // it.
    uint64_t length;
    bool motorola;
    // These are offsets of directories already parsed in this block; ParseDirectory tests them on
    // entry so a loop of links ends instead of recursing.
    uint64_t visited[kMaxDirectories];
    int visitedCount;
};

RxExifReader::RxExifReader(ExifRecord* record)
    : record(record), exifImageWidth(0), motorolaOrder(0), sectionsRead(0), ownsRecord(0) {
    if (!this->record) {
        // The zeroed record matters to StoreNumber, whose APEX fallbacks fill exposureTime and
        // apertureFNumber only while they are 0. If calloc fails, record stays null and DecodeExif
        // returns false.
        this->record = static_cast<ExifRecord*>(std::calloc(1, sizeof(ExifRecord)));
        ownsRecord = 1;
    }
    lastError[0] = '\0';
    // Zeroed slots have null data, so the destructor can free every slot whether or not it was
    // read.
    std::memset(sections, 0, sizeof(sections));
}

RxExifReader::~RxExifReader() {
    for (Section& s : sections)
        std::free(s.data);
    if (ownsRecord) {
        std::free(record);
    } else if (record) {
        // The thumbnail pointer aims into a section freed just above, so it is cleared in a
        // caller's record.
        record->thumbnail = nullptr;
    }
}

void RxExifReader::Fail(const char* text) {
    // The text is truncated to 255 characters, and each failure overwrites the one before.
    std::snprintf(lastError, sizeof(lastError), "%s", text);
}

bool RxExifReader::DecodeExif(RxStream* stream) {
    if (!stream || !record) return false;
    // The stream must open with FF D8; otherwise false comes back with no error text.
    if (stream->GetC() != 0xFF || stream->GetC() != 0xD8) return false;
    for (;;) {
        int marker = 0;
        for (int padding = 0;; padding++) {
            marker = stream->GetC();
            if (marker != 0xFF) break;
            if (padding + 1 >= kMaxPadding) {
                Fail("too many padding bytes");
                std::puts("too many padding bytes");
                return false;
            }
        }
        if (marker < 0) {
            Fail("Premature end of file?");
            return false;
        }
        if (!ReadSection(stream, marker)) return false;
        const Section& s = sections[sectionsRead - 1];
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // A frame header shorter than its fixed part has nothing to give.
            if (s.size >= 8) ParseSof(s.data, marker);
        } else if (marker == 0xD9) {
            Fail("No image in jpeg!");
            std::puts("No image in jpeg!");
            return false;
        } else if (marker == 0xDA) {
            // At start of scan the walk stops just past the scan header; the sections kept so far
            // stay readable through SectionType.
            return true;
        } else if (marker == 0xE0) {
            // APP0 sections are freed at once, so their slot is reused and they never count toward
            // kMaxSections.
            DropSection();
        } else if (marker == 0xE1) {
            // "Exif", two NULs and an 8-byte TIFF header at the least.
            if (s.size >= 16 && std::memcmp(s.data + 2, "Exif", 4) == 0) {
                record->isExif = ParseExif(s.data + 2, s.size);
            } else {
                DropSection();
            }
        } else if (marker == 0xFE) {
            int earlier = 0;
            // This counts comment sections kept earlier. Later ones are dropped, so at most one
            // comment section is kept and parsed.
            for (int i = 0; i + 1 < sectionsRead; i++)
                earlier += sections[i].type == 0xFE;
            if (earlier == 0) {
                ParseComment(s.data, s.size);
            } else {
                DropSection();
            }
        }
        // ReadSection writes sections[sectionsRead] without a bound, so this test after each kept
        // section keeps the next write inside the array.
        if (sectionsRead >= kMaxSections) {
            Fail("Too many sections in jpg file");
            return false;
        }
    }
}

// Reads one section (from its two length bytes on) into the next slot.
bool RxExifReader::ReadSection(RxStream* stream, int marker) {
    const int high = stream->GetC();
    const int low = stream->GetC();
    if (high < 0 || low < 0) {
        Fail("Premature end of file?");
        return false;
    }
    // The big-endian length counts its own two bytes: 2 means an empty body, and smaller values
    // are refused.
    const uint32_t length = static_cast<uint32_t>(high << 8 | low);
    if (length < 2) {
        Fail("invalid marker");
        return false;
    }
    Section& s = sections[sectionsRead];
    s.type = marker;
    s.size = length;
    s.data = static_cast<uint8_t*>(std::malloc(length));
    if (!s.data) {
        Fail("Could not allocate memory");
        return false;
    }
    s.data[0] = static_cast<uint8_t>(high);
    s.data[1] = static_cast<uint8_t>(low);
    // The slot is counted before the body is read, so after a short read the buffer still belongs
    // to a slot and the destructor frees it.
    sectionsRead++;
    if (stream->Read(s.data + 2, 1, length - 2) != length - 2) {
        Fail("Premature end of file?");
        return false;
    }
    return true;
}

void RxExifReader::DropSection() {
    Section& s = sections[--sectionsRead];
    std::free(s.data);
    s = Section{nullptr, 0, 0};
}

void RxExifReader::ParseSof(const uint8_t* data, int marker) {
    // The caller guarantees 8 bytes: 3–4 hold the height, 5–6 the width and 7 the component count;
    // three components mark a colour picture.
    record->height = Get16u(data + 3, true);
    record->width = Get16u(data + 5, true);
    record->isColor = data[7] == 3 ? 1 : 0;
    record->process = marker;
}

void RxExifReader::ParseComment(const uint8_t* data, uint32_t sectionLength) {
    const uint32_t n = sectionLength < kMaxCommentBytes ? sectionLength : kMaxCommentBytes;
    uint32_t out = 0;
    for (uint32_t a = 2; a < n; a++) {
        const uint8_t ch = data[a];
        // A CR followed by LF is dropped, so CR LF becomes LF; the look-ahead is bounded by the
        // section, not by n. Bytes other than printable ASCII, newline and tab become '?'.
        if (ch == '\r' && a + 1 < sectionLength && data[a + 1] == '\n') continue;
        const bool keep = (ch >= 0x20 && ch < 0x7F) || ch == '\n' || ch == '\t';
        record->comments[out++] = keep ? static_cast<char>(ch) : '?';
    }
    record->comments[out] = '\0';
}

bool RxExifReader::ParseExif(const uint8_t* block, uint32_t sectionLength) {
    record->flashUsed = 0;
    record->comments[0] = '\0';
    exifImageWidth = 0;
    if (sectionLength < 16 || std::memcmp(block, "Exif\0\0", 6) != 0) {
        Fail("Incorrect Exif header");
        return false;
    }
    if (std::memcmp(block + 6, "II", 2) == 0) {
        motorolaOrder = 0;
    } else if (std::memcmp(block + 6, "MM", 2) == 0) {
        motorolaOrder = 1;
    } else {
        Fail("Invalid Exif alignment marker.");
        return false;
    }
    // Offsets count from the byte-order mark, six bytes into block. With a section length of 100,
    // block holds 98 bytes and 92 remain from base, which is 100 - 8.
    Block b{block + 6, uint64_t(sectionLength) - 8, motorolaOrder != 0, {}, 0};
    if (Get16u(block + 8, b.motorola) != 42) {
        Fail("Invalid Exif start (1)");
        return false;
    }
    if (!ParseDirectory(b, 8, 0)) return false;
    const int32_t first = Get32s(block + 10, b.motorola);
    // The directory at offset 8 is always parsed. The header's offset is parsed too only when it
    // lies beyond 8, and an offset already visited returns at once.
    if (first > 8 && !ParseDirectory(b, static_cast<uint64_t>(first), 0)) return false;
    if (record->focalPlaneXRes != 0) {
        // Example: width 3000, focalPlaneUnits 1.0 and focalPlaneXRes 2000 give a ccdWidth of 1.5.
        record->ccdWidth =
            ToFloat(double(exifImageWidth) * record->focalPlaneUnits / record->focalPlaneXRes);
    }
    return true;
}

bool RxExifReader::ParseDirectory(Block& b, uint64_t start, int depth) {
    for (int i = 0; i < b.visitedCount; i++) {
        if (b.visited[i] == start) return true; // a link back: already read
    }
    // The visitedCount bound also keeps the write into visited, just below, inside the array.
    if (depth > kMaxDirectoryDepth || b.visitedCount >= kMaxDirectories) {
        Fail("Too many nested EXIF directories");
        return false;
    }
    b.visited[b.visitedCount++] = start;
    if (!Fits(start, 2, b.length)) {
        Fail("Illegally sized directory");
        return false;
    }
    const uint64_t entries = Get16u(b.base + start, b.motorola);
    // entries is at most 65535, so entries * 12 cannot overflow; each entry takes 12 bytes.
    if (!Fits(start + 2, entries * 12, b.length)) {
        Fail("Illegally sized directory");
        return false;
    }
    // Offset and length are kept per directory, so a thumbnail is set only when both tags appear
    // in the same directory.
    uint64_t thumbOffset = 0, thumbLength = 0;
    for (uint64_t e = 0; e < entries; e++) {
        if (!ParseEntry(b, b.base + start + 2 + 12 * e, depth, &thumbOffset, &thumbLength))
            return false;
    }
    const uint64_t linkAt = start + 2 + 12 * entries;
    if (Fits(linkAt, 4, b.length)) {
        const uint32_t next = Get32u(b.base + linkAt, b.motorola);
        if (next != 0 && !FollowLink(b, next, depth)) return false;
    }
    // This is assigned after the linked directories are walked, so this directory's thumbnail
    // replaces one they set.
    if (thumbOffset && thumbLength && Fits(thumbOffset, thumbLength, b.length)) {
        record->thumbnail = b.base + thumbOffset;
        record->thumbnailSize = static_cast<uint32_t>(thumbLength);
    }
    return true;
}

bool RxExifReader::FollowLink(Block& b, uint64_t offset, int depth) {
    // An offset at or past the block's end fails the walk; errors inside the nested directory
    // reach lastError through ParseDirectory.
    if (offset >= b.length) {
        Fail("Illegal subdirectory link");
        return false;
    }
    ParseDirectory(b, offset, depth + 1);
    return true;
}

bool RxExifReader::ParseEntry(Block& b, const uint8_t* entry, int depth, uint64_t* thumbOffset,
                              uint64_t* thumbLength) {
    // Each entry holds the tag (2 bytes), the format (2), the component count (4), and either the
    // value itself or an offset to it (4).
    const int tag = Get16u(entry, b.motorola);
    const int format = Get16u(entry + 2, b.motorola);
    const uint64_t components = Get32u(entry + 4, b.motorola);
    if (format > kMaxFormat) {
        Fail("Illegal format code in EXIF dir");
        return false;
    }
    const uint64_t byteCount = components * kFormatBytes[format];
    const uint8_t* value = entry + 8;
    // Values of up to 4 bytes sit inline in the entry; longer ones are addressed from base and
    // must fit the block. Two rationals take 16 bytes, so that word is an offset.
    if (byteCount > 4) {
        const uint64_t offset = Get32u(entry + 8, b.motorola);
        if (!Fits(offset, byteCount, b.length)) {
            Fail("Illegal pointer offset value in EXIF.");
            return false;
        }
        value = b.base + offset;
    }
    switch (tag) {
    case kMake:
        CopyText(record->make, sizeof(record->make) - 1, value, byteCount);
        return true;
    case kModel:
        CopyText(record->model, sizeof(record->model) - 1, value, byteCount);
        return true;
    case kDateTimeOriginal:
        CopyText(record->dateTime, sizeof(record->dateTime) - 1, value, byteCount);
        return true;
    case kExifVersion:
        std::memset(record->exifVersion, 0, sizeof(record->exifVersion));
        // At most 4 bytes are copied; the fifth stays NUL from the memset.
        std::memcpy(record->exifVersion, value, byteCount < 4 ? byteCount : 4);
        return true;
    case kUserComment:
        StoreUserComment(value, byteCount);
        return true;
    case kThumbnailOffset:
    case kThumbnailLength: {
        const double v = ConvertAnyFormat(value, format, byteCount);
        // The value is truncated to a whole number. Zero, negative values and values of 2^32 or
        // more become 0, and a 0 keeps the thumbnail unset.
        const uint64_t whole = v > 0 && v < 4294967296.0 ? static_cast<uint64_t>(v) : 0;
        *(tag == kThumbnailOffset ? thumbOffset : thumbLength) = whole;
        return true;
    }
    case kExifDirectory:
    case kInteropDirectory:
        return FollowLink(b, Get32u(value, b.motorola), depth);
    default:
        StoreNumber(tag, ConvertAnyFormat(value, format, byteCount));
        return true;
    }
}

void RxExifReader::StoreNumber(int tag, double v) {
    ExifRecord& r = *record;
    // Tags in the plain tables are stored unconditionally, so an ExposureTime or FNumber entry
    // after its APEX counterpart replaces the derived value.
    if (StorePlainNumber(r, tag, v)) return;
    float unit = 0;
    switch (tag) {
    case kOrientation:
        r.orientation = ToInt(v);
        // An orientation outside 1 to 8 is stored as 0 and noted as an error, but the walk goes
        // on.
        if (r.orientation < 1 || r.orientation > 8) {
            r.orientation = 0;
            Fail("Undefined rotation value");
        }
        break;
    case kResolutionUnit:
        if (UnitFactor(ToInt(v), &unit)) r.resolutionUnit = unit;
        break;
    case kFocalPlaneUnit:
        if (UnitFactor(ToInt(v), &unit)) r.focalPlaneUnits = unit;
        break;
    // The APEX values fill the plain ones only while those are unset.
    case kShutterSpeed:
        // The exposure time is 1 / 2^v: v = 7 gives 1/128, about 0.0078.
        if (r.exposureTime == 0) r.exposureTime = ToFloat(1.0 / std::exp2(v));
        break;
    case kAperture:
    case kMaxAperture:
        // The f-number is 2^(v/2): v = 4 gives 4.0. Aperture and MaxAperture both fill it,
        // whichever arrives first.
        if (r.apertureFNumber == 0) r.apertureFNumber = ToFloat(std::exp2(v / 2));
        break;
    case kFlash:
        // Only the low three bits count: 0x01 marks the flash as used, and 0x10 does not.
        r.flashUsed = (ToInt(v) & 7) ? 1 : 0;
        break;
    case kIsoSpeed:
        r.isoEquivalent = ToInt(v);
        // Values below 50 are multiplied by 200, so 2 becomes 400.
        if (r.isoEquivalent < 50) r.isoEquivalent = ToInt(v * 200);
        break;
    case kPixelXDimension:
    case kPixelYDimension:
        // The larger of the two dimensions is kept: 4000 and 3000 leave 4000, which ParseExif uses
        // for ccdWidth.
        if (ToInt(v) > exifImageWidth) exifImageWidth = ToInt(v);
        break;
    default:
        break;
    }
}

// Trailing spaces are cut; an "ASCII" prefix is skipped with the NULs or
// spaces after it. Works on a bounded copy: the kept section stays as read.
void RxExifReader::StoreUserComment(const uint8_t* value, uint64_t byteCount) {
    // Example: "ASCII", three NULs, "Hi" and two spaces (12 bytes) trims to 10, finds the text at
    // byte 8 and copies "Hi".
    uint64_t n = byteCount;
    while (n > 0 && value[n - 1] == ' ')
        n--;
    uint64_t start = 0;
    if (n >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
        start = n; // nothing copied unless a byte among 5-9 starts the text
        for (uint64_t a = 5; a < 10 && a < n; a++) {
            if (value[a] != 0 && value[a] != ' ') {
                start = a;
                break;
            }
        }
    }
    CopyText(record->comments, kMaxUserComment, value + start, n - start);
}

double RxExifReader::ConvertAnyFormat(const uint8_t* p, int format, uint64_t available) const {
    // Formats 2 and 7, and any value shorter than its format's size, give 0.
    if (format < 1 || format > kMaxFormat || available < kFormatBytes[format]) return 0;
    const bool motorola = motorolaOrder != 0;
    switch (format) {
    case 1:
        return p[0];
    case 3:
        return Get16u(p, motorola);
    case 4:
        return Get32u(p, motorola);
    case 5:
    case 10: {
        const int32_t num = Get32s(p, motorola), den = Get32s(p + 4, motorola);
        // A zero denominator gives 0 instead of a division.
        return den == 0 ? 0.0 : double(num) / double(den);
    }
    case 6:
        return static_cast<int8_t>(p[0]);
    case 8:
        return static_cast<int16_t>(Get16u(p, motorola));
    case 9:
        return Get32s(p, motorola);
    case 11: {
        const uint32_t bits = Get32u(p, false);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    case 12: {
        // The low word comes first: bytes 0–3 are the low 32 bits of the double.
        const uint64_t bits = uint64_t(Get32u(p + 4, false)) << 32 | Get32u(p, false);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    default:
        return 0;
    }
}
