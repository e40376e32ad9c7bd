// Pictures through GDI's handles: packed DIBs in global memory (compared
// with GDI's own reading of the same blocks), the clipboard, bitmaps, icons
// with masks and alpha, and a picture drawn onto a memory context and read
// back. Under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imagelib/RxImage.h"
#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/packed_dib_cases.h"
#include "tests/imagelib/win/gdi_canvas.h"

namespace {

using gdi::ColourAt;

// Copies the bytes into a movable global block, the form a packed DIB takes on the clipboard, and
// returns null only if the allocation fails. The caller frees the block with GlobalFree.
HGLOBAL GlobalCopy(const std::vector<uint8_t>& bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!handle) return nullptr;
    std::memcpy(GlobalLock(handle), bytes.data(), bytes.size());
    GlobalUnlock(handle);
    return handle;
}

// Lists the picture's colours as 0xRRGGBB, top row first because ColourAt flips y. This lets
// pictures of different depths or storage be compared, such as an 8-bit original and the bitmap
// the system makes of it.
std::vector<uint32_t> Colours(const RxImage& image) {
    std::vector<uint32_t> rgb;
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            rgb.push_back(ColourAt(image, x, y));
    return rgb;
}

// Two pictures with the same size, depth, palette and pixels.
void ExpectSamePicture(const RxImage& got, const RxImage& want) {
    // Stop before reading through a missing dib, since every later check dereferences the
    // picture's storage.
    ASSERT_NE(got.dib, nullptr);
    ASSERT_EQ(got.GetWidth(), want.GetWidth());
    ASSERT_EQ(got.GetHeight(), want.GetHeight());
    ASSERT_EQ(got.GetBpp(), want.GetBpp());
    ASSERT_EQ(got.header.biClrUsed, want.header.biClrUsed);
    EXPECT_EQ(std::memcmp(got.GetPalette(), want.GetPalette(), want.GetPaletteSize()), 0);
    // Each row compares only the bytes its pixels fill, (width × bpp + 7) / 8, so row padding is
    // ignored. For example, 11 pixels at 4 bits compare 6 bytes of the 8 stored.
    for (int y = 0; y < want.GetHeight(); y++)
        ASSERT_EQ(
            std::memcmp(got.GetBits(y), want.GetBits(y), (want.GetWidth() * want.GetBpp() + 7) / 8),
            0)
            << "row " << y;
}

// One picture of each depth, with distinct colours and indices.
std::vector<std::unique_ptr<RxImage>> PicturesOfEachDepth() {
    // The width of 11 means no depth fills its rows exactly: 11 bits, 44 bits, 88 bits and 33
    // bytes. Each palette has 2^bpp entries whose red channel (i × 37 + 11) & 255 differs for
    // every i, because 37 is odd.
    std::vector<std::unique_ptr<RxImage>> pictures;
    for (int bpp : {1, 4, 8}) {
        const int n = 1 << bpp;
        std::vector<uint32_t> palette;
        for (int i = 0; i < n; i++)
            palette.push_back(gdi::Pattern(i, i * 3 + 1));
        pictures.emplace_back(new RxImage(ImageFormat::Unknown));
        gdi::FillIndexed(*pictures.back(), 11, 5, bpp, palette,
                         [n](int x, int y) { return (x * 7 + y * 3) % n; });
    }
    pictures.emplace_back(new RxImage(ImageFormat::Unknown));
    gdi::Fill24(*pictures.back(), 11, 5, gdi::Pattern);
    return pictures;
}

// Each case carries a packed block, the offset of its pixels, the expected depth and colours, and
// a mask of colour bits that must agree with GDI (0 skips that check).
class HandleDib : public testing::TestWithParam<dib::Case> {};

// The block as another program leaves it in global memory gives the
// pixels it holds, and the pixels GDI itself draws from it.
TEST_P(HandleDib, GivesThePixelsGdiReadsFromIt) {
    const dib::Case& c = GetParam();
    ASSERT_FALSE(c.block.bytes.empty());
    // The handle is freed before the checks, so they pass only if the image keeps its own copy of
    // the pixels.
    HGLOBAL handle = GlobalCopy(c.block.bytes);
    RxImage image(ImageFormat::Unknown);
    ASSERT_TRUE(image.CreateFromHANDLE(handle)) << image.info.lastError;
    GlobalFree(handle);
    EXPECT_EQ(image.GetBpp(), c.bpp);
    EXPECT_EQ(Colours(image), c.rgb);
    if (!c.compareMask) return;
    gdi::Canvas canvas(c.width, c.height, 0);
    const auto* layout = reinterpret_cast<const BITMAPINFO*>(c.block.bytes.data());
    // GDI draws from the same bytes, with the header at the start and the pixels at pixelsAt. It
    // must report all c.height lines drawn. Both the canvas and ColourAt count y from the top, so
    // pixels line up directly.
    ASSERT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, c.width, c.height, 0, 0, 0, c.height,
                                c.block.bytes.data() + c.block.pixelsAt, layout, DIB_RGB_COLORS),
              c.height);
    // XOR and then the mask: only the bits set in compareMask must match between the image and
    // GDI.
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            ASSERT_EQ((ColourAt(image, x, y) ^ canvas.At(x, y)) & c.compareMask, 0u)
                << x << "," << y << " GDI " << std::hex << canvas.At(x, y);
}

// One suite per family of blocks: built pictures, run-length encoded blocks and external fixtures.
INSTANTIATE_TEST_SUITE_P(Built, HandleDib, testing::ValuesIn(dib::PictureCases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Runs, HandleDib, testing::ValuesIn(dib::RleCases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ImageMagick, HandleDib, testing::ValuesIn(dib::FixtureCases()),
                         CaseName());

class HandleRefusal : public testing::TestWithParam<dib::Refusal> {};

// The image starts as a 3 × 3 picture, so this also shows that a refused block clears what was
// there and records the case's own error text.
TEST_P(HandleRefusal, LeavesTheImageEmptyWithItsReason) {
    HGLOBAL handle = GlobalCopy(GetParam().block.bytes);
    RxImage image(3, 3, 8, ImageFormat::Unknown);
    EXPECT_FALSE(image.CreateFromHANDLE(handle));
    GlobalFree(handle);
    EXPECT_STREQ(image.info.lastError, GetParam().error.c_str());
    EXPECT_EQ(image.dib, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Blocks, HandleRefusal, testing::ValuesIn(dib::Refusals()), CaseName());

// Null handles and zero-sized blocks are refused. An image with no picture gives no handle.
TEST(GdiHandles, MissingEmptyAndGhostedHandlesAreRefused) {
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.CreateFromHANDLE(nullptr));
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_FALSE(image.CreateFromHANDLE(empty));
    GlobalFree(empty);
    EXPECT_EQ(image.CopyToHandle(), nullptr); // nothing to copy

    // A ghost shares its source's dib; reading into it is refused, and it still points at the
    // source's storage afterwards.
    RxImage source(2, 2, 24, ImageFormat::Unknown);
    HGLOBAL handle = source.CopyToHandle();
    RxImage ghost(ImageFormat::Unknown);
    ghost.Ghost(&source);
    EXPECT_FALSE(ghost.CreateFromHANDLE(handle));
    EXPECT_EQ(ghost.dib, source.dib);
    GlobalFree(handle);
}

// CopyToHandle and CreateFromHANDLE: the same picture, palette and
// resolution at every depth; the handle holds the current header.
TEST(GdiHandles, CopyToHandleAndBack) {
    for (const auto& picture : PicturesOfEachDepth()) {
        SCOPED_TRACE(picture->GetBpp());
        // The resolutions become pixels per metre in the header: 300 / 0.0254 ≈ 11811.02 gives
        // 11811, and 72 / 0.0254 ≈ 2834.6 rounds to 2835.
        picture->SetXDPI(300);
        picture->SetYDPI(72);
        HGLOBAL handle = picture->CopyToHandle();
        ASSERT_NE(handle, nullptr);
        // The block may be larger than the picture, since only a lower bound is checked.
        ASSERT_GE(GlobalSize(handle), picture->GetSize());
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(handle));
        EXPECT_EQ(h->biXPelsPerMeter, 11811);
        EXPECT_EQ(h->biYPelsPerMeter, 2835);
        GlobalUnlock(handle);
        RxImage back(ImageFormat::Unknown);
        ASSERT_TRUE(back.CreateFromHANDLE(handle)) << back.info.lastError;
        GlobalFree(handle);
        ExpectSamePicture(back, *picture);
        EXPECT_EQ(back.info.xDpi, 300);
        EXPECT_EQ(back.info.yDpi, 72);
    }
}

// Owns a hidden popup window used as the clipboard's owner. Put empties the clipboard before
// placing the data, so only one format is put there directly and the others come from the system.
class ClipboardWindow {
  public:
    ClipboardWindow() {
        window_ = CreateWindowExA(0, "STATIC", "clipboard", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    ~ClipboardWindow() { DestroyWindow(window_); }
    bool Put(UINT format, HANDLE data) {
        if (!OpenClipboard(window_)) return false;
        EmptyClipboard();
        const bool put = SetClipboardData(format, data) != nullptr;
        CloseClipboard();
        return put;
    }
    // Opens the clipboard for reading; the caller closes it.
    bool Open() { return OpenClipboard(window_) != 0; }

  private:
    HWND window_;
};

// Through the clipboard and back: as the DIB that was put there, as the
// bitmap the system makes of it, and as the DIB it makes of a bitmap.
TEST(GdiHandles, ClipboardRoundTrips) {
    ClipboardWindow clipboard;
    for (const auto& picture : PicturesOfEachDepth()) {
        SCOPED_TRACE(picture->GetBpp());
        // When SetClipboardData succeeds, the handle from CopyToHandle belongs to the clipboard,
        // which is why the test never frees it.
        ASSERT_TRUE(clipboard.Put(CF_DIB, picture->CopyToHandle()));
        ASSERT_TRUE(clipboard.Open());
        RxImage dib(ImageFormat::Unknown), bitmap(ImageFormat::Unknown);
        EXPECT_TRUE(dib.CreateFromHANDLE(GetClipboardData(CF_DIB))) << dib.info.lastError;
        // CF_BITMAP was never put there, so this reads the bitmap the system makes from the DIB.
        // Only its colours are compared, since its depth may differ.
        EXPECT_TRUE(
            bitmap.CreateFromHBITMAP(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)), nullptr));
        CloseClipboard();
        ExpectSamePicture(dib, *picture);
        EXPECT_EQ(Colours(bitmap), Colours(*picture));
    }
    RxImage picture(ImageFormat::Unknown);
    gdi::Fill24(picture, 13, 6, gdi::Pattern);
    HDC screen = GetDC(nullptr);
    // The reverse direction: a bitmap for the screen is put on the clipboard, and the DIB read
    // back is the system's conversion. Its 13-pixel rows of 39 bytes need padding to 40.
    ASSERT_TRUE(clipboard.Put(CF_BITMAP, picture.MakeBitmap(screen)));
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(clipboard.Open());
    RxImage fromSystem(ImageFormat::Unknown);
    EXPECT_TRUE(fromSystem.CreateFromHANDLE(GetClipboardData(CF_DIB))) << fromSystem.info.lastError;
    CloseClipboard();
    EXPECT_EQ(Colours(fromSystem), Colours(picture));
}

// A DIB section keeps the depth and palette; a bitmap for the screen keeps
// the colours.
TEST(GdiHandles, BitmapsAndBack) {
    HDC screen = GetDC(nullptr);
    for (const auto& picture : PicturesOfEachDepth()) {
        SCOPED_TRACE(picture->GetBpp());
        // A null context gives a section that keeps depth and palette, checked byte for byte. The
        // screen context gives a bitmap compared by colour only.
        HBITMAP section = picture->MakeBitmap(nullptr);
        HBITMAP forScreen = picture->MakeBitmap(screen);
        ASSERT_NE(section, nullptr);
        ASSERT_NE(forScreen, nullptr);
        RxImage fromSection(ImageFormat::Unknown), fromScreen(ImageFormat::Unknown);
        EXPECT_TRUE(fromSection.CreateFromHBITMAP(section, nullptr));
        EXPECT_TRUE(fromScreen.CreateFromHBITMAP(forScreen, nullptr));
        ExpectSamePicture(fromSection, *picture);
        EXPECT_EQ(Colours(fromScreen), Colours(*picture));
        DeleteObject(section);
        DeleteObject(forScreen);
    }
    ReleaseDC(nullptr, screen);
    RxImage empty(ImageFormat::Unknown), image(ImageFormat::Unknown);
    EXPECT_EQ(empty.MakeBitmap(nullptr), nullptr);
    EXPECT_FALSE(image.CreateFromHBITMAP(nullptr, nullptr));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A handle that is not a bitmap, here a brush, is refused.
    EXPECT_FALSE(image.CreateFromHBITMAP(reinterpret_cast<HBITMAP>(brush), nullptr));
    DeleteObject(brush);
}

// A bitmap read with a palette selected into the screen context reads as
// without one on a true-colour screen.
TEST(GdiHandles, BitmapReadWithAPalette) {
    RxImage picture(ImageFormat::Unknown);
    gdi::Fill24(picture, 5, 4, gdi::Pattern);
    HBITMAP bitmap = picture.MakeBitmap(nullptr);
    // A LOGPALETTE holds one entry, so the trailing array makes room for the second; the two
    // entries are red and blue.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } entries = {{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
    HPALETTE palette = CreatePalette(&entries.head);
    RxImage back(ImageFormat::Unknown);
    EXPECT_TRUE(back.CreateFromHBITMAP(bitmap, palette));
    EXPECT_EQ(Colours(back), Colours(picture));
    DeleteObject(palette);
    DeleteObject(bitmap);
}

// The picture drawn onto a memory context, read back from its bitmap.
TEST(GdiHandles, DrawnOntoAMemoryContextAndReadBack) {
    for (const auto& picture : PicturesOfEachDepth()) {
        SCOPED_TRACE(picture->GetBpp());
        // The picture covers the whole grey canvas, so any pixel left grey or blended would show
        // up in the colour comparison.
        gdi::Canvas canvas(picture->GetWidth(), picture->GetHeight(), 0x808080);
        ASSERT_TRUE(picture->Draw(canvas.Dc(), 0, 0, -1, -1, nullptr));
        RxImage back(ImageFormat::Unknown);
        ASSERT_TRUE(canvas.ReadBack(back));
        EXPECT_EQ(Colours(back), Colours(*picture));
    }
}

// A 1-bit mask bitmap (rows top first, padded to 16 bits): bit set where
// transparent(x, y).
template <class F> HBITMAP MaskBitmap(int width, int height, F transparent) {
    // Rows passed to CreateBitmap are padded to 16 bits. For example, 19 pixels give (19 + 15) /
    // 16 × 2 = 4 bytes. The leftmost pixel is the byte's top bit.
    const int stride = (width + 15) / 16 * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (transparent(x, y)) bits[y * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

HICON MakeIcon(HBITMAP colour, HBITMAP mask) {
    // The fields in order: an icon (not a cursor), hotspot 0, 0, then the mask and the colour
    // bitmaps.
    ICONINFO parts = {TRUE, 0, 0, mask, colour};
    return CreateIconIndirect(&parts);
}

// Colour from the colour bitmap; alpha 0 where the mask is white, 255
// where it is black.
TEST(GdiIcons, MaskGivesTheAlphaPlane) {
    RxImage picture(ImageFormat::Unknown);
    gdi::Fill24(picture, 19, 9, gdi::Pattern);
    const auto transparent = [](int x, int y) { return (x + y) % 3 == 0; };
    HBITMAP colour = picture.MakeBitmap(nullptr);
    HBITMAP mask = MaskBitmap(19, 9, transparent);
    HICON icon = MakeIcon(colour, mask);
    ASSERT_NE(icon, nullptr);
    RxImage back(ImageFormat::Unknown);
    ASSERT_TRUE(back.CreateFromHICON(icon));
    EXPECT_EQ(back.GetColorType(), 4);
    EXPECT_EQ(Colours(back), Colours(picture));
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 19; x++)
            ASSERT_EQ(back.AlphaGet(x, 8 - y), transparent(x, y) ? 0 : 255) << x << "," << y;
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

// A 32-bit colour bitmap with alpha bytes: those are the alpha plane.
TEST(GdiIcons, AlphaBytesOfAThirtyTwoBitIcon) {
    const int w = 16, h = 8;
    BITMAPINFO bi = {};
    // A positive height makes the section bottom-up, so bits row y is the picture's row y from the
    // bottom and needs no flip below.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(colour, nullptr);
    // x × 16 + y peaks at 15 × 16 + 7 = 247, so each of the 128 pixels gets a distinct alpha that
    // fits a byte.
    const auto alphaAt = [](int x, int y) { return uint8_t(x * 16 + y); }; // y from the bottom
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            static_cast<uint32_t*>(bits)[y * w + x] =
                uint32_t(alphaAt(x, y)) << 24 | gdi::Pattern(x, y);
    // An all-clear mask means nothing is transparent by mask, so the alpha read back can come only
    // from the colour bitmap's fourth bytes.
    HBITMAP mask = MaskBitmap(w, h, [](int, int) { return false; });
    HICON icon = MakeIcon(colour, mask);
    ASSERT_NE(icon, nullptr);
    RxImage back(ImageFormat::Unknown);
    ASSERT_TRUE(back.CreateFromHICON(icon));
    ASSERT_EQ(back.GetColorType(), 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            ASSERT_EQ(gdi::Rgb(back.GetPixelColor(x, y, false)), gdi::Pattern(x, y));
            ASSERT_EQ(back.AlphaGet(x, y), alphaAt(x, y)) << x << "," << y;
        }
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

// Like CreateFromHANDLE, CreateFromHICON refuses a null icon and a ghost, and the ghost keeps
// sharing the picture's dib.
TEST(GdiIcons, MissingIconAndGhostAreRefused) {
    RxImage image(ImageFormat::Unknown);
    EXPECT_FALSE(image.CreateFromHICON(nullptr));
    RxImage picture(4, 4, 24, ImageFormat::Unknown);
    HBITMAP colour = picture.MakeBitmap(nullptr);
    HBITMAP mask = MaskBitmap(4, 4, [](int, int) { return false; });
    HICON icon = MakeIcon(colour, mask);
    RxImage ghost(ImageFormat::Unknown);
    ghost.Ghost(&picture);
    EXPECT_FALSE(ghost.CreateFromHICON(icon));
    EXPECT_EQ(ghost.dib, picture.dib);
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

} // namespace
