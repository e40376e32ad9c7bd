// Metafiles played through GDI: a placeable WMF written word by word and an
// EMF recorded with GDI give the sizes their headers say, the red rectangle
// they draw, and the window colour where they draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/RxImage.h"
#include "imagelib/codecs/RxImageWMF.h"
#include "tests/imagelib/codecs/wmf_bytes.h"

namespace {

COLORREF At(const RxImage& image, int x, int yFromTop) {
    return RxImage::RgbQuadToColorref(
        image.GetPixelColor(x, image.GetHeight() - 1 - yFromTop, false));
}

int ScreenDpi(int index) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// An EMF recorded here: a red rectangle over part of its frame and one
// blue pixel at its far corner; header receives its header.
std::vector<uint8_t> RecordedEmf(ENHMETAHEADER& header) {
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!recorder) return {};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(recorder, red);
    SelectObject(recorder, GetStockObject(NULL_PEN));
    Rectangle(recorder, 10, 20, 70, 50);
    SetPixel(recorder, 109, 79, RGB(0, 0, 255));
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    DeleteObject(red);
    if (!emf) return {};
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    GetEnhMetaFileHeader(emf, sizeof(header), &header);
    DeleteEnhMetaFile(emf);
    return bytes;
}

} // namespace

TEST(WmfGdi, PlaceableMetafileIsDrawnAtItsSize) {
    const std::vector<uint8_t> file = wmf::Placeable({0, 0, 1440, 720, 1440});
    const COLORREF window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    for (uint32_t format : {ImageFormat::WMF, ImageFormat::Unknown}) {
        RxImage image(file.data(), static_cast<uint32_t>(file.size()), format);
        ASSERT_NE(image.dib, nullptr) << image.info.lastError;
        EXPECT_EQ(image.info.format, ImageFormat::WMF);
        ASSERT_EQ(image.GetWidth(), ScreenDpi(LOGPIXELSX));
        ASSERT_EQ(image.GetHeight(), ScreenDpi(LOGPIXELSY) / 2);
        const int w = image.GetWidth(), h = image.GetHeight();
        EXPECT_EQ(At(image, 2, h / 2), RGB(255, 0, 0));
        EXPECT_EQ(At(image, w / 2 - 3, 2), RGB(255, 0, 0));
        EXPECT_EQ(At(image, w / 2 + 3, h / 2), window);
        EXPECT_EQ(At(image, w - 1, h - 1), window);
    }
}

TEST(WmfGdi, LargeMetafileIsDrawnAtMostFourThousandWide) {
    const int dpi = ScreenDpi(LOGPIXELSX);
    const std::vector<uint8_t> file =
        wmf::Placeable({0, 0, 10000, 5000, static_cast<uint16_t>(dpi)});
    RxImage image(file.data(), static_cast<uint32_t>(file.size()), ImageFormat::WMF);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.GetWidth(), 4000);
    EXPECT_EQ(image.GetHeight(), 5000 * ScreenDpi(LOGPIXELSY) / dpi * 4000 / 10000);
}

TEST(WmfGdi, RefusedMetafiles) {
    std::vector<uint8_t> bad = wmf::Placeable({0, 0, 1440, 720, 1440});
    bad[20] ^= 1; // not placeable; not an EMF either
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {{"checksum bit", bad, "corrupted WMF"},
                 {"empty box", wmf::Placeable({0, 0, 0, 720, 1440}), "empty WMF"},
                 {"not a metafile", std::vector<uint8_t>(200, 7), "corrupted WMF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        EXPECT_FALSE(
            image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::WMF));
        EXPECT_STREQ(image.info.lastError, c.error);
    }
}

// An EMF recorded here with a red rectangle over part of its frame: the
// picture has the header's bounds and the window colour around the rectangle.
TEST(WmfGdi, EnhancedMetafileHasItsBoundsSize) {
    ENHMETAHEADER header;
    std::vector<uint8_t> bytes = RecordedEmf(header);
    ASSERT_FALSE(bytes.empty());

    RxImage image(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::Unknown);
    ASSERT_NE(image.dib, nullptr) << image.info.lastError;
    EXPECT_EQ(image.info.format, ImageFormat::WMF);
    EXPECT_EQ(image.GetWidth(), header.rclBounds.right - header.rclBounds.left);
    EXPECT_EQ(image.GetHeight(), header.rclBounds.bottom - header.rclBounds.top);
    EXPECT_EQ(At(image, image.GetWidth() / 4, image.GetHeight() / 4), RGB(255, 0, 0));
    EXPECT_EQ(At(image, image.GetWidth() - 2, 1), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

// The two conversions on their own: each takes only its own kind of
// metafile, gives an enhanced metafile the caller deletes, and fills in the
// header it read.
TEST(WmfGdi, ConversionsToEnhancedMetafiles) {
    std::vector<uint8_t> wmfBytes = wmf::Placeable({-10, 20, 1430, 740, 1440});
    std::vector<uint8_t> badSum = wmfBytes;
    badSum[20] ^= 1;
    ENHMETAHEADER recorded;
    std::vector<uint8_t> emfBytes = RecordedEmf(recorded);
    ASSERT_FALSE(emfBytes.empty());
    const auto stream = [](std::vector<uint8_t>& bytes) {
        return RxMemoryStream(bytes.data(), static_cast<int32_t>(bytes.size()));
    };

    RxMemoryStream placeable = stream(wmfBytes);
    RxPlaceableHeader box = {};
    HENHMETAFILE emf = RxImageWMF::ConvertWmfFileToEmf(&placeable, &box);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(box.left, -10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 1430);
    EXPECT_EQ(box.bottom, 740);
    EXPECT_EQ(box.unitsPerInch, 1440);
    DeleteEnhMetaFile(emf);

    RxMemoryStream enhanced = stream(emfBytes);
    ENHMETAHEADER header = {};
    emf = RxImageWMF::ConvertEmfFileToEmf(&enhanced, &header);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(header.rclBounds.left, recorded.rclBounds.left);
    EXPECT_EQ(header.rclBounds.right, recorded.rclBounds.right);
    EXPECT_EQ(header.rclBounds.bottom, recorded.rclBounds.bottom);
    EXPECT_EQ(header.nBytes, emfBytes.size());
    DeleteEnhMetaFile(emf);

    RxMemoryStream notPlaceable = stream(badSum), emfAsWmf = stream(emfBytes);
    RxMemoryStream wmfAsEmf = stream(wmfBytes);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(&notPlaceable, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(&emfAsWmf, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertEmfFileToEmf(&wmfAsEmf, &header), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertWmfFileToEmf(nullptr, &box), nullptr);
    EXPECT_EQ(RxImageWMF::ConvertEmfFileToEmf(nullptr, &header), nullptr);
}

// Before a metafile is played, the work its records may cost is counted:
// each record that fills may cover the whole picture, and each edge of a
// polygon may cross every row against every other edge. A metafile of
// 4000 × 4000 pixels may fill it 250 times over; beyond that it is refused
// before anything is drawn, whether it came as a WMF or an EMF.
TEST(WmfGdi, MetafilesThatWouldTakeTooLongToDrawAreRefused) {
    const wmf::Box big = {0, 0, 16000, 16000, 96}; // drawn at 4000 × 4000
    const auto rectangles = [](int count, uint16_t side) {
        std::vector<uint8_t> drawing;
        for (int i = 0; i < count; i++)
            wmf::Record(drawing, 0x041B, {side, side, 0, 0});
        return drawing;
    };
    const auto polygon = [](int points, uint16_t side) {
        std::vector<uint8_t> drawing;
        std::vector<uint16_t> words = {static_cast<uint16_t>(points)};
        for (int i = 0; i < points; i++) {
            words.push_back(i % 2 ? 0 : side);
            words.push_back(static_cast<uint16_t>(uint32_t(i) * 7919 % side));
        }
        wmf::Record(drawing, 0x0324, words);
        return drawing;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool plays;
        bool allRed; // it fills the whole picture
    } cases[] = {
        {"300 rectangles over 4000 x 4000", wmf::PlaceableWith(big, rectangles(300, 16000)), false,
         false},
        {"200 rectangles over 4000 x 4000", wmf::PlaceableWith(big, rectangles(200, 16000)), true,
         true},
        {"3000 rectangles over 1000 x 1000",
         wmf::PlaceableWith({0, 0, 1000, 1000, 96}, rectangles(3000, 1000)), true, true},
        {"a polygon of 2000 points over 4000 rows", wmf::PlaceableWith(big, polygon(2000, 16000)),
         false, false},
        {"a polygon of 500 points over 4000 rows", wmf::PlaceableWith(big, polygon(500, 16000)),
         true, false},
    };
    const COLORREF red = RGB(255, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RxImage image(ImageFormat::Unknown);
        const bool ok =
            image.Decode(c.file.data(), static_cast<uint32_t>(c.file.size()), ImageFormat::WMF);
        ASSERT_EQ(ok, c.plays) << image.info.lastError;
        if (ok && c.allRed) {
            EXPECT_EQ(At(image, image.GetWidth() / 2, image.GetHeight() / 3), red);
        } else if (!ok) {
            EXPECT_STREQ(image.info.lastError,
                         "WMF: the metafile's records would take too long to draw");
        }
    }

    // An EMF recorded here with 300 rectangles over a 4000 × 4000 frame.
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(recorder, nullptr);
    for (int i = 0; i < 300; i++)
        Rectangle(recorder, 0, 0, 4000, 4000);
    HENHMETAFILE emf = CloseEnhMetaFile(recorder);
    ASSERT_NE(emf, nullptr);
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(emf);
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), ImageFormat::WMF));
    EXPECT_STREQ(image.info.lastError, "WMF: the metafile's records would take too long to draw");
}
