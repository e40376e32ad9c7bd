// EXIF reader: JPEG section walks and Exif blocks built byte by byte here,
// in both byte orders, with the values each tag must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/codecs/RxExifReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Entry type codes as they are written into each directory entry; a code outside this list, such
// as 13, is refused by the reader in RefusesEverythingOutsideTheBlock.
enum Format : uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    Undefined = 7,
    SRational = 10
};

// A TIFF-structured block from its byte-order mark on. Directories are
// appended whole; values longer than four bytes follow their directory.
class Tiff {
  public:
    // One entry before layout: a value of up to four bytes is stored in the entry itself, and a
    // longer one is stored after the directory, with its offset in the entry.
    struct Entry {
        uint16_t tag, format;
        uint32_t count;
        Bytes value; // already in the block's byte order
    };

    // Writes the 8-byte header (mark, 42, and 8 as the offset of the first directory), so the
    // first Directory call lands exactly where the header points.
    explicit Tiff(bool motorola) : mm(motorola) {
        b = mm ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
        Append(U16(42));
        Append(U32(8));
    }
    Bytes U16(uint32_t v) const {
        // MM blocks are big-endian: 42 becomes 00 2A in MM and 2A 00 in II.
        return mm ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
    }
    Bytes U32(uint32_t v) const {
        Bytes r = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        if (!mm) std::reverse(r.begin(), r.end());
        return r;
    }
    // A single short fills the first two bytes of the four-byte value field, and the rest is zero.
    Entry Short1(uint16_t tag, uint32_t v) const { return {tag, Short, 1, Pad(U16(v))}; }
    Entry Long1(uint16_t tag, uint32_t v) const { return {tag, Long, 1, U32(v)}; }
    // Numerator, then denominator, four bytes each, so a rational is eight bytes and is always
    // placed after its directory; signed values are written as their two's-complement bits.
    Entry Ratio(uint16_t tag, int32_t n, int32_t d, uint16_t format = Rational) const {
        Bytes v = U32(uint32_t(n));
        const Bytes dv = U32(uint32_t(d));
        v.insert(v.end(), dv.begin(), dv.end());
        return {tag, format, 1, v};
    }
    // The count is the string's length, so any NUL a test wants counted must be part of s; strings
    // of up to four bytes stay inside the entry.
    static Entry Text(uint16_t tag, const std::string& s, uint16_t format = Ascii) {
        return {tag, format, uint32_t(s.size()), Bytes(s.begin(), s.end())};
    }
    static Bytes Pad(Bytes v) {
        v.resize(4, 0);
        return v;
    }

    // Appends a directory; returns its offset. Entry i's value field is at
    // ValueAt(offset, i).
    uint32_t Directory(const std::vector<Entry>& entries, uint32_t link = 0) {
        const uint32_t at = uint32_t(b.size());
        // Long values start after the directory: 2 bytes of count, 12 per entry and 4 of link. Two
        // entries at offset 8 put the data at 8 + 2 + 24 + 4 = 38.
        uint32_t data = at + 2 + 12 * uint32_t(entries.size()) + 4;
        Append(U16(uint32_t(entries.size())));
        Bytes tail;
        for (const Entry& e : entries) {
            Append(U16(e.tag));
            Append(U16(e.format));
            Append(U32(e.count));
            if (e.value.size() > 4) {
                // The offset is counted from the block's first byte, the byte-order mark, as the
                // reader resolves offsets.
                Append(U32(data + uint32_t(tail.size())));
                tail.insert(tail.end(), e.value.begin(), e.value.end());
            } else {
                Append(Pad(e.value));
            }
        }
        // A link of 0 ends the chain; tests that chain directories patch it afterwards through
        // LinkAt and Put32.
        Append(U32(link));
        Append(tail);
        return at;
    }
    // Skips the count (2), i entries of 12 bytes, and the tag, format and count of entry i (8).
    static uint32_t ValueAt(uint32_t dir, int i) { return dir + 2 + 12 * i + 8; }
    void Put32(uint32_t at, uint32_t v) {
        const Bytes x = U32(v);
        std::copy(x.begin(), x.end(), b.begin() + at);
    }
    uint32_t LinkAt(uint32_t dir) const {
        // Reads the entry count back in the block's own byte order to find the link field after
        // the last entry.
        const uint32_t count = mm ? (b[dir] << 8 | b[dir + 1]) : (b[dir + 1] << 8 | b[dir]);
        return dir + 2 + 12 * count;
    }
    void Append(const Bytes& x) { b.insert(b.end(), x.begin(), x.end()); }

    bool mm;
    Bytes b;
};

Bytes Section(uint8_t marker, const Bytes& body) {
    const size_t length = body.size() + 2;
    // A JPEG marker segment: FF, the marker, then a big-endian length that counts its own two
    // bytes plus the body.
    Bytes s = {0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

Bytes App1(const Tiff& tiff) {
    // Offsets inside the TIFF block stay relative to its own first byte, not to this six-byte
    // prefix.
    Bytes body = {'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), tiff.b.begin(), tiff.b.end());
    return Section(0xE1, body);
}

// SOI, the sections, then a start of scan.
Bytes Jpeg(const std::vector<Bytes>& sections) {
    Bytes f = {0xFF, 0xD8};
    for (const Bytes& s : sections)
        f.insert(f.end(), s.begin(), s.end());
    // Start of scan with a bare length of 2 and no body; the tests below expect the walk to end
    // successfully at it.
    const Bytes sos = {0xFF, 0xDA, 0x00, 0x02};
    f.insert(f.end(), sos.begin(), sos.end());
    return f;
}

// Runs one DecodeExif over a zeroed record and keeps the result, the stream position after it, and
// the reader for its error text and section list. The stream only lives in the constructor, while
// record.thumbnail depends on the reader staying alive.
struct Walked {
    explicit Walked(Bytes file) : bytes(std::move(file)) {
        std::memset(&record, 0, sizeof(record));
        RxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        reader = new RxExifReader(&record);
        result = reader->DecodeExif(&stream);
        position = stream.Tell();
    }
    ~Walked() { delete reader; }
    std::string error() const { return reader->LastError(); }
    Bytes bytes;
    ExifRecord record;
    RxExifReader* reader;
    bool result;
    int32_t position;
};

// Starts with FF D8 and ends with FF D9; the camera test compares the thumbnail the reader gives
// against these ten bytes, byte for byte.
const uint8_t kThumb[10] = {0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 0xFF, 0xD9};

// A camera's block: IFD0 with a link to the Exif directory, the Exif
// directory, and the thumbnail's directory linked after IFD0.
Tiff CameraBlock(bool motorola) {
    Tiff t(motorola);
    const uint32_t ifd0 =
        t.Directory({Tiff::Text(0x010F, std::string("Canon\0", 6)),
                     Tiff::Text(0x0110, std::string("PowerShot S1\0", 13)), t.Short1(0x0112, 6),
                     t.Ratio(0x011A, 300, 1), t.Ratio(0x011B, 150, 1), t.Short1(0x0128, 2),
                     t.Long1(0x8769, 0)});
    // The Exif directory's offset is only known once it has been appended, so IFD0 first gets 0
    // for its Exif link.
    const uint32_t exif = t.Directory(
        {t.Ratio(0x829A, 1, 125), t.Ratio(0x829D, 28, 10), t.Short1(0x8827, 2),
         Tiff::Text(0x9000, "0230", Undefined),
         Tiff::Text(0x9003, std::string("2024:01:02 03:04:05\0", 20)), t.Ratio(0x9102, 3, 1),
         t.Ratio(0x9203, 5, 2, SRational), t.Ratio(0x9204, -1, 3, SRational), t.Ratio(0x9206, 7, 2),
         t.Short1(0x9207, 5), t.Short1(0x9208, 1), t.Short1(0x9209, 0x19), t.Ratio(0x920A, 50, 1),
         Tiff::Text(0x9286, std::string("ASCII\0\0\0Hi there   ", 19), Undefined),
         t.Long1(0xA002, 640), t.Short1(0xA003, 480), t.Ratio(0xA20E, 1000, 1),
         t.Ratio(0xA20F, 1000, 1), t.Short1(0xA210, 2)});
    // Entry 6 of IFD0 is the Long1 written with 0; its value field is patched here with the real
    // offset.
    t.Put32(Tiff::ValueAt(ifd0, 6), exif);
    // The thumbnail bytes go in before IFD1, so their offset is known when IFD1's entry is built.
    const uint32_t thumbData = uint32_t(t.b.size());
    t.Append(Bytes(kThumb, kThumb + sizeof(kThumb)));
    const uint32_t ifd1 = t.Directory(
        {t.Long1(0x0201, thumbData), t.Long1(0x0202, sizeof(kThumb)), t.Ratio(0x011A, 72, 1)});
    // IFD1 follows IFD0 through IFD0's link, which Directory wrote as 0.
    t.Put32(t.LinkAt(ifd0), ifd1);
    return t;
}

} // namespace

class ExifByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(ExifByteOrder, FillsEveryFieldOfACameraBlock) {
    Walked w(Jpeg({App1(CameraBlock(GetParam()))}));
    const ExifRecord& r = w.record;
    EXPECT_TRUE(w.result);
    EXPECT_TRUE(r.isExif) << w.error();
    EXPECT_STREQ(r.make, "Canon");
    EXPECT_STREQ(r.model, "PowerShot S1");
    EXPECT_EQ(r.orientation, 6);
    EXPECT_FLOAT_EQ(r.xResolution, 72.0f); // the thumbnail's directory came later
    EXPECT_FLOAT_EQ(r.yResolution, 150.0f);
    EXPECT_FLOAT_EQ(r.resolutionUnit, 1.0f);
    EXPECT_FLOAT_EQ(r.exposureTime, 1.0f / 125);
    // 28/10 gives 2.8.
    EXPECT_FLOAT_EQ(r.apertureFNumber, 2.8f);
    // The short value 2 is expected to read as 400; OrientationAndIsoValues shows that values up
    // to 49 come out 200 times larger, while 50 and above come through unchanged.
    EXPECT_EQ(r.isoEquivalent, 400);
    EXPECT_STREQ(r.exifVersion, "0230");
    EXPECT_STREQ(r.dateTime, "2024:01:02 03:04:05");
    EXPECT_EQ(r.compressionLevel, 3);
    EXPECT_FLOAT_EQ(r.brightness, 2.5f);
    EXPECT_FLOAT_EQ(r.exposureBias, -1.0f / 3);
    // 7/2 gives 3.5.
    EXPECT_FLOAT_EQ(r.distance, 3.5f);
    EXPECT_EQ(r.meteringMode, 5);
    EXPECT_EQ(r.lightSource, 1);
    // The value 0x19 is expected to set flashUsed to 1.
    EXPECT_EQ(r.flashUsed, 1);
    EXPECT_FLOAT_EQ(r.focalLength, 50.0f);
    // The eight-byte ASCII header and the trailing spaces are both dropped.
    EXPECT_STREQ(r.comments, "Hi there");
    EXPECT_FLOAT_EQ(r.focalPlaneXRes, 1000.0f);
    EXPECT_FLOAT_EQ(r.focalPlaneUnits, 1.0f);
    EXPECT_FLOAT_EQ(r.ccdWidth, 0.64f); // 640 x 1.0 / 1000
    ASSERT_NE(r.thumbnail, nullptr);
    ASSERT_EQ(r.thumbnailSize, sizeof(kThumb));
    EXPECT_EQ(std::memcmp(r.thumbnail, kThumb, sizeof(kThumb)), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, ExifByteOrder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Motorola" : "Intel");
                         });

TEST(ExifReader, ThumbnailPointerEndsWithTheReader) {
    Walked* w = new Walked(Jpeg({App1(CameraBlock(false))}));
    ExifRecord* record = &w->record;
    ASSERT_NE(record->thumbnail, nullptr);
    // The thumbnail points into memory the reader owns: deleting the reader clears the pointer but
    // leaves the size.
    delete w->reader;
    w->reader = nullptr;
    EXPECT_EQ(record->thumbnail, nullptr);
    EXPECT_EQ(record->thumbnailSize, sizeof(kThumb));
    // A fresh reader is put back so that ~Walked has one to delete.
    w->reader = new RxExifReader();
    delete w;
}

namespace {

Bytes OneDirectory(const std::vector<Tiff::Entry>& entries, bool motorola = false) {
    Tiff t(motorola);
    t.Directory(entries);
    return Jpeg({App1(t)});
}

} // namespace

TEST(ExifReader, DerivedNumbersFollowTheirRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, std::pair<int32_t, int32_t>>> tags; // rationals
        float exposure, aperture;
    };
    // A shutter value s gives 2^-s seconds (6 → 1/64), and an aperture value a gives sqrt(2)^a (4
    // → 4, 3 → 2.83). An exposure time or f-number listed before them is kept instead.
    // 2^2000000000 overflows a float, so that case expects the largest finite float.
    const Case cases[] = {
        {"shutter speed 6 gives 1/64", {{0x9201, {6, 1}}}, 1.0f / 64, 0},
        {"aperture value 4 gives f/4", {{0x9202, {4, 1}}}, 0, 4.0f},
        {"max aperture 3 gives f/2.83", {{0x9205, {3, 1}}}, 0, 2.8284271f},
        {"exposure time wins when first", {{0x829A, {1, 250}}, {0x9201, {6, 1}}}, 1.0f / 250, 0},
        {"f-number wins when first", {{0x829D, {56, 10}}, {0x9202, {4, 1}}}, 0, 5.6f},
        {"a zero denominator gives 0", {{0x829A, {5, 0}}, {0x829D, {1, 0}}}, 0, 0},
        {"a huge shutter value stays finite", {{0x9201, {-2000000000, 1}}}, 3.4028235e38f, 0},
    };
    for (const Case& c : cases) {
        Tiff t(false);
        std::vector<Tiff::Entry> entries;
        for (const auto& tag : c.tags)
            entries.push_back(t.Ratio(tag.first, tag.second.first, tag.second.second, SRational));
        Walked w(OneDirectory(entries));
        EXPECT_FLOAT_EQ(w.record.exposureTime, c.exposure) << c.name;
        EXPECT_FLOAT_EQ(w.record.apertureFNumber, c.aperture) << c.name;
    }
}

TEST(ExifReader, OrientationAndIsoValues) {
    const struct {
        uint16_t tag;
        uint32_t value;
        int32_t expected;
        bool undefined;
    } cases[] = {{0x0112, 1, 1, false},   {0x0112, 8, 8, false},      {0x0112, 9, 0, true},
                 {0x0112, 0, 0, true},    {0x8827, 2, 400, false},    {0x8827, 49, 9800, false},
                 {0x8827, 50, 50, false}, {0x8827, 3200, 3200, false}};
    for (const auto& c : cases) {
        Tiff t(true);
        Walked w(OneDirectory({t.Short1(c.tag, c.value)}, true));
        const int32_t got = c.tag == 0x0112 ? w.record.orientation : w.record.isoEquivalent;
        EXPECT_EQ(got, c.expected) << std::hex << c.tag << " " << std::dec << c.value;
        // The error text is checked in every case, so only an out-of-range orientation may set it.
        EXPECT_EQ(w.error() == "Undefined rotation value", c.undefined) << c.value;
        EXPECT_TRUE(w.record.isExif);
    }
}

TEST(ExifReader, ResolutionUnitsThroughTheUnitTable) {
    const struct {
        uint32_t unit;
        float expected;
    } cases[] = {{1, 1.0f},           {2, 1.0f}, {3, 0.3937008f}, {4, 0.03937008f},
                 {5, 0.00003937008f}, {6, 0.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        Tiff t(false);
        // The same unit goes to both tags, showing that both fields are read through one table.
        Walked w(OneDirectory({t.Short1(0x0128, c.unit), t.Short1(0xA210, c.unit)}));
        EXPECT_FLOAT_EQ(w.record.resolutionUnit, c.expected) << c.unit;
        EXPECT_FLOAT_EQ(w.record.focalPlaneUnits, c.expected) << c.unit;
    }
}

TEST(ExifReader, UserCommentCases) {
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {std::string("ASCII\0\0\0Hi there   ", 19), "Hi there"},
        {std::string("ASCII    Spaced", 15), "Spaced"},
        {std::string("ASCII\0\0\0\0\0", 10), ""},
        {std::string("Plain text  ", 12), "Plain text"},
        {std::string("UNICODE\0H\0i", 11), "UNICODE"},
        {std::string(250, 'x'), std::string(199, 'x')},
        {"Hi", "Hi"}, // inside the entry itself
    };
    for (const auto& c : cases) {
        Walked w(OneDirectory({Tiff::Text(0x9286, c.value, Undefined)}));
        EXPECT_EQ(std::string(w.record.comments), c.expected) << c.value;
    }
}

TEST(ExifReader, TextsStopAtTheirOwnByteCount) {
    Tiff t(false);
    // Make says three bytes; the four bytes in the entry are "Cano".
    Tiff::Entry make = Tiff::Text(0x010F, "Cano");
    // Only the count changes, so the value field still holds four bytes and the reader must stop
    // at three.
    make.count = 3;
    Tiff::Entry model = Tiff::Text(0x0110, std::string(60, 'm'));
    Walked w(OneDirectory({make, model}));
    EXPECT_STREQ(w.record.make, "Can");
    // Of the 60 bytes, 39 are expected to be kept.
    EXPECT_EQ(std::string(w.record.model), std::string(39, 'm'));
}

TEST(ExifReader, CommentMarkerText) {
    const struct {
        std::string data;
        std::string expected;
    } cases[] = {
        {std::string("a\r\nb\x01", 5), "a\nb?"},
        {"tab\there\rx", "tab\there?x"},
        {std::string(1200, 'c'), std::string(998, 'c')},
    };
    for (const auto& c : cases) {
        Walked w(Jpeg({Section(0xFE, Bytes(c.data.begin(), c.data.end()))}));
        EXPECT_TRUE(w.result);
        EXPECT_EQ(std::string(w.record.comments), c.expected);
    }
    // Only the first comment marker counts.
    Walked two(Jpeg({Section(0xFE, {'o', 'n', 'e'}), Section(0xFE, {'t', 'w', 'o'})}));
    EXPECT_STREQ(two.record.comments, "one");
}

TEST(ExifReader, FrameHeaderGivesSizeAndColour) {
    // SOF2: precision 8, 480 lines, 640 samples, 3 components.
    Walked w(
        Jpeg({Section(0xC2, {8, 0x01, 0xE0, 0x02, 0x80, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1})}));
    EXPECT_EQ(w.record.height, 480);
    EXPECT_EQ(w.record.width, 640);
    EXPECT_EQ(w.record.isColor, 1);
    EXPECT_EQ(w.record.process, 0xC2);
    // A frame header shorter than its fixed part is passed over.
    Walked shortOne(Jpeg({Section(0xC0, {8, 0x01, 0xE0, 0x02})}));
    EXPECT_TRUE(shortOne.result);
    EXPECT_EQ(shortOne.record.width, 0);
}

TEST(ExifReader, SectionWalkEndings) {
    const struct {
        const char* name;
        Bytes file;
        bool result;
        const char* error;
    } cases[] = {
        {"not a JPEG", {0x89, 'P', 'N', 'G', 0xFF, 0xD8}, false, ""},
        {"end of image first", {0xFF, 0xD8, 0xFF, 0xD9, 0, 2}, false, "No image in jpeg!"},
        {"six padding bytes",
         {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDA, 0, 2},
         true,
         ""},
        {"seven padding bytes",
         {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDA, 0, 2},
         false,
         "too many padding bytes"},
        {"marker without 0xFF", {0xFF, 0xD8, 0xDA, 0, 2}, true, ""},
        {"length below 2", {0xFF, 0xD8, 0xFF, 0xE2, 0, 1}, false, "invalid marker"},
        {"cut inside a section",
         {0xFF, 0xD8, 0xFF, 0xE2, 0, 9, 1, 2},
         false,
         "Premature end of file?"},
        {"cut before a marker", {0xFF, 0xD8}, false, "Premature end of file?"},
    };
    for (const auto& c : cases) {
        Walked w(c.file);
        EXPECT_EQ(w.result, c.result) << c.name;
        // An empty expected text is compared too, so a case meant to fail without a message must
        // leave LastError empty.
        EXPECT_EQ(w.error(), c.error) << c.name;
    }
}

TEST(ExifReader, NotAJpegLeavesTheRecordAlone) {
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    ExifRecord record;
    // A non-zero fill shows that nothing was written at all, since writes of 0 into a zeroed
    // record would go unnoticed.
    std::memset(&record, 0x5A, sizeof(record));
    ExifRecord before = record;
    RxMemoryStream stream(png.data(), int32_t(png.size()));
    RxExifReader reader(&record);
    EXPECT_FALSE(reader.DecodeExif(&stream));
    EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
}

TEST(ExifReader, TheTwentyFirstSectionIsNeverRead) {
    // Each section is 4 header bytes plus 3 of body, 7 in all. Twenty of them reach the reader's
    // section bound, so the comment section after them is never read and comments stays empty.
    std::vector<Bytes> sections(20, Section(0xE2, {1, 2, 3}));
    sections.push_back(Section(0xFE, {'l', 'a', 't', 'e'}));
    Walked w(Jpeg(sections));
    EXPECT_FALSE(w.result);
    EXPECT_EQ(w.error(), "Too many sections in jpg file");
    EXPECT_EQ(w.position, 2 + 20 * 7); // right after the 20th section
    EXPECT_STREQ(w.record.comments, "");
    EXPECT_EQ(w.reader->SectionsRead(), 20);
}

TEST(ExifReader, KeepsNoApp0AndLetsALaterExifBlockWin) {
    Tiff first(false), second(true);
    first.Directory({Tiff::Text(0x010F, std::string("First\0", 6)), first.Short1(0x8827, 100),
                     first.Short1(0x9209, 1)});
    second.Directory({Tiff::Text(0x010F, std::string("Second\0", 7))});
    const Bytes jfif = Section(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // The APP0 and the APP1 starting "http" are read past but not kept, while both Exif blocks are
    // kept.
    Walked w(Jpeg({jfif, App1(first), Section(0xE1, {'h', 't', 't', 'p'}), App1(second)}));
    EXPECT_TRUE(w.result);
    EXPECT_STREQ(w.record.make, "Second");
    EXPECT_EQ(w.record.isoEquivalent, 100); // kept: the second block has none
    EXPECT_EQ(w.record.flashUsed, 0);       // cleared by each block
    // Kept: the two Exif blocks and the start of scan.
    ASSERT_EQ(w.reader->SectionsRead(), 3);
    EXPECT_EQ(w.reader->SectionType(0), 0xE1);
    EXPECT_EQ(w.reader->SectionType(1), 0xE1);
    EXPECT_EQ(w.reader->SectionType(2), 0xDA);
}

// Blocks whose offsets or counts point outside them, each with the text
// the walk must end with, and no read outside the block (ASan watches).
TEST(ExifReader, RefusesEverythingOutsideTheBlock) {
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, Tiff t, const char* error) {
        cases.push_back({name, Jpeg({App1(t)}), error});
    };
    {
        Tiff t(false);
        t.Directory({t.Short1(0x0112, 1)});
        // Byte 8 is the low byte of the first directory's count in Intel order.
        t.b[8] = 40; // 40 entries in a block that holds one
        add("directory count past the end", t, "Illegally sized directory");
    }
    {
        Tiff t(false);
        t.Directory({{0x0112, 13, 1, Tiff::Pad({1})}});
        add("format 13", t, "Illegal format code in EXIF dir");
    }
    {
        Tiff t(true);
        const uint32_t dir = t.Directory({t.Ratio(0x011A, 72, 1)});
        // Points the 8-byte value 4 bytes before the block's end, so reading it would run 4 bytes
        // past the end.
        t.Put32(Tiff::ValueAt(dir, 0), uint32_t(t.b.size()) - 4);
        add("value running past the end", t, "Illegal pointer offset value in EXIF.");
    }
    {
        Tiff t(false);
        const uint32_t dir = t.Directory({t.Ratio(0x011A, 72, 1)});
        t.Put32(Tiff::ValueAt(dir, 0), 0xFFFFFFF8u); // offset + 8 wraps in 32 bits
        add("offset that wraps around", t, "Illegal pointer offset value in EXIF.");
    }
    {
        Tiff t(false);
        // 0x20000001 rationals: 8 x count wraps to 8 in 32 bits.
        t.Directory({{0x011A, Rational, 0x20000001u, Tiff::Pad({8})}});
        add("component count that wraps around", t, "Illegal pointer offset value in EXIF.");
    }
    {
        Tiff t(false);
        // 5000 lies far beyond the block, which is only a few dozen bytes long.
        t.Directory({t.Long1(0x8769, 5000)});
        add("Exif directory outside", t, "Illegal subdirectory link");
    }
    {
        Tiff t(false);
        t.Directory({t.Short1(0x0112, 1)}, 5000);
        add("next directory outside", t, "Illegal subdirectory link");
    }
    {
        Tiff t(false);
        t.Directory({});
        // Replaces the first byte of the "II" mark, leaving neither byte order.
        t.b[0] = 'X';
        add("byte-order mark", t, "Invalid Exif alignment marker.");
    }
    {
        Tiff t(false);
        t.Directory({});
        // Byte 2 is the low byte of 42 in Intel order.
        t.b[2] = 43;
        add("not 42", t, "Invalid Exif start (1)");
    }
    cases.push_back(
        {"Exif without its two NULs",
         Jpeg({Section(0xE1, {'E', 'x', 'i', 'f', 'X', 'X', 'I', 'I', 42, 0, 8, 0, 0, 0})}),
         "Incorrect Exif header"});
    for (const Case& c : cases) {
        Walked w(c.file);
        EXPECT_EQ(w.error(), c.error) << c.name;
        // No refused block may leave isExif set.
        EXPECT_FALSE(w.record.isExif) << c.name;
    }
}

TEST(ExifReader, ShortBlocksAndEmptyValuesGiveNothing) {
    // An APP1 "Exif" section of 15 bytes is passed over.
    Walked shortBlock(Jpeg({Section(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0})}));
    EXPECT_TRUE(shortBlock.result);
    EXPECT_FALSE(shortBlock.record.isExif);
    ASSERT_EQ(shortBlock.reader->SectionsRead(), 1);
    EXPECT_EQ(shortBlock.reader->SectionType(0), 0xDA);
    // A rational with no components, a thumbnail beyond the block.
    Tiff t(false);
    // A rational with a count of 0 gives 0, and a 4000-byte thumbnail starting at offset 30 runs
    // past the block, so no thumbnail pointer is kept.
    t.Directory({{0x011A, Rational, 0, {}}, t.Long1(0x0201, 30), t.Long1(0x0202, 4000)});
    Walked w(Jpeg({App1(t)}));
    EXPECT_TRUE(w.record.isExif);
    EXPECT_FLOAT_EQ(w.record.xResolution, 0.0f);
    EXPECT_EQ(w.record.thumbnail, nullptr);
}

TEST(ExifReader, DirectoryLoopsEnd) {
    // IFD0 links to itself; its Exif directory points back at IFD0.
    Tiff self(false);
    // Exif link 8 is IFD0's own offset, so the Exif directory is IFD0 again.
    const uint32_t ifd0 = self.Directory({self.Short1(0x0112, 3), self.Long1(0x8769, 8)});
    self.Put32(self.LinkAt(ifd0), ifd0);
    Walked w(Jpeg({App1(self)}));
    EXPECT_TRUE(w.record.isExif);
    // The loops end, and the orientation read before them stays.
    EXPECT_EQ(w.record.orientation, 3);

    // A chain of 60 directories, each linking to the next: the walk stops
    // at its depth bound and keeps what the first directories gave.
    Tiff chain(true);
    uint32_t previous = 0;
    for (int i = 0; i < 60; i++) {
        // Directory i sets ISO to 100 + i, and each later one overwrites it, so the final ISO
        // shows how deep the walk went.
        const uint32_t dir = chain.Directory({chain.Short1(0x8827, 100 + i)});
        if (previous) chain.Put32(chain.LinkAt(previous), dir);
        previous = dir;
    }
    Walked long_(Jpeg({App1(chain)}));
    EXPECT_TRUE(long_.record.isExif);
    EXPECT_GE(long_.record.isoEquivalent, 100);
    // An ISO below 100 + kMaxDirectories means no directory at that depth or deeper was read.
    EXPECT_LT(long_.record.isoEquivalent, 100 + RxExifReader::kMaxDirectories);
}
