// RxImage: the image library's picture object. One picture is a device-
// independent bitmap in one heap block (header, palette, bottom-up pixel
// rows), optional one-byte-per-pixel alpha and selection planes, and an
// information block with the format code, options and the last error text.
// Decode/Encode pick a codec by ImageFormat code; each codec is its own class
// derived from RxImage (RxImagePNG, ...).
#pragma once

#include <cstdint>
#include <cstdio>

#include "imagelib/RxLimits.h"
#include "imagelib/RxStream.h"
#include "imagelib/RxWinTypes.h"

// Picture format codes (0 = not given: Decode tries every codec).
namespace ImageFormat {
enum : uint32_t {
    Unknown = 0,
    BMP = 1,
    GIF = 2,
    JPG = 3,
    PNG = 4,
    ICO = 5,
    TIF = 6,
    TGA = 7,
    PCX = 8,
    WBMP = 9,
    WMF = 10,
    JP2 = 11,
    JPC = 12,
    PGX = 13,
    PNM = 14,
    RAS = 15,
    Count = 16
};
}

class RxImage;

struct RxImageInfo {
    uint32_t effWidth;        // bytes per pixel row, padded to 32 bits
    uint8_t* pixels;          // first (bottom) pixel row inside dib
    RxImage* ghostSource;     // set for a ghost: the image whose buffers it shows
    uint32_t format;          // ImageFormat code
    char lastError[256];      // last error text, NUL-terminated
    int32_t progress;         // percent done of a running transformation
    int32_t escape;           // non-zero stops a codec; -1 asks for the size only
    int32_t transparentIndex; // -1 = none
    RGBQUAD transparentColor; // also what reads outside the picture return
    uint8_t quality;          // encoder quality in percent
    uint8_t jpegScale;
    int32_t frameIndex;
    int32_t frameCount;
    uint32_t frameDelay;
    int32_t xDpi;
    int32_t yDpi;
    RECT selectionBox; // y counts from the bottom: top >= bottom
    uint8_t alphaMax;  // overall opacity
    bool alphaPaletteEnabled;
    bool enabled;
    int32_t xOffset;
    int32_t yOffset;
    uint32_t codecOptions;
    RGBQUAD lastColor; // nearest-colour cache
    uint8_t lastColorIndex;
    bool lastColorValid;
    int32_t subImageCount;
    uint32_t optionWord; // kept for the caller, never read by the library
    // The compression the TIFF decoder left in codecOptions (0: none). While
    // the word still holds it, it is for the next TIFF save alone: see
    // CodecOptionBits.
    uint32_t codecOptionsFromTiff;
    // What a decode into this image may cost; the defaults until the caller
    // changes them.
    RxLimits limits;
};

#pragma pack(push, 1)
struct RxRgbTriple {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
#pragma pack(pop)
static_assert(sizeof(RxRgbTriple) == 3, "packed red, green, blue");

struct RxPoint {
    int32_t x;
    int32_t y;
};

#ifdef _WIN32
// A text for DrawStringEx: lines separated by carriage returns, drawn in a
// GDI font, optionally on a box with rounded corners. InitTextInfo fills in
// the defaults.
struct RxTextInfo {
    char text[4096];
    LOGFONTA font;
    COLORREF foreground;
    int32_t align;  // DT_LEFT, DT_CENTER or DT_RIGHT
    uint8_t opaque; // non-zero: a background box behind the text
    COLORREF background;
    float backgroundOpacity; // 0 solid; up to 1 the weight of the picture under the box
    uint8_t cornerPercent;   // corner radius in percent of one line's height, 0-50
};
#endif

class RxImage {
  public:
    // Largest resolution stored: keeps pels per metre inside 32 bits.
    static constexpr double kMaxDpi = 54545453.0;

    explicit RxImage(uint32_t format = ImageFormat::Unknown);
    RxImage(int32_t width, int32_t height, int32_t bpp, uint32_t format);
    RxImage(const RxImage& source, bool copyPixels = true, bool copySelection = true,
            bool copyAlpha = true);
    RxImage(const char* fileName, uint32_t format);
    RxImage(FILE* file, uint32_t format);
    RxImage(RxStream* stream, uint32_t format);
    // Decodes the caller's bytes (not copied, not kept); test dib afterwards.
    RxImage(const uint8_t* buffer, uint32_t size, uint32_t format);
    virtual ~RxImage();
    RxImage& operator=(const RxImage& source);

    // --- object, creation, copying ------------------------------------------
    void InitFields(uint32_t format);
    bool Destroy();
    void* Create(int32_t width, int32_t height, int32_t bpp, uint32_t format);
    void Copy(const RxImage& source, bool copyPixels = true, bool copySelection = true,
              bool copyAlpha = true);
    void CopyInfo(const RxImage& source);
    bool Transfer(RxImage& from);
    // What a decode into this image may cost (the defaults until changed):
    // Create refuses pixel blocks past limits.pictureBytes, and each codec
    // holds its memory and work to the rest. Decode hands them to the codec
    // with the rest of the information block.
    void SetLimits(const RxLimits& limits) { info.limits = limits; }
    const RxLimits& GetLimits() const { return info.limits; }
    void Ghost(const RxImage* source);

    // --- accessors -----------------------------------------------------------
    int32_t GetWidth() const { return header.biWidth; }
    int32_t GetHeight() const { return header.biHeight; }
    uint16_t GetBpp() const { return header.biBitCount; }
    uint8_t* GetBits(int32_t row = 0) const;
    uint32_t GetSize() const;
    bool IsInside(int32_t x, int32_t y) const;
    void Clear(uint8_t value = 0);
    uint8_t GetColorType() const;
    RGBQUAD GetTransColor() const;
    void SetXDPI(double dpi);
    void SetYDPI(double dpi);
    void SetOptionWord(uint32_t value, bool low16Only);
    // The codec option word as the codecs other than TIFF read it: 0 while
    // it holds the compression a TIFF decode left there, which is no option
    // of theirs.
    uint32_t CodecOptionBits() const {
        return info.codecOptions == info.codecOptionsFromTiff ? 0 : info.codecOptions;
    }
    static const char* GetVersion();
    static int CompareColors(const RGBQUAD& a, const RGBQUAD& b);

    // --- pixel import --------------------------------------------------------
    bool CreateFromArray(const uint8_t* pixels, int32_t width, int32_t height, int32_t bpp,
                         uint32_t bytesPerRow, bool flip);
    bool CreateFromMatrix(uint8_t* const* rows, int32_t width, int32_t height, int32_t bpp,
                          uint32_t bytesPerRow, bool flip);
    // Fills this (already created, 24-bit) image from 16- or 32-bit pixels
    // described by masks. The source holds height rows of the 16- or 32-bit
    // row length for this width, and may be this image's own pixel memory.
    // Each mask is one run of 1 to 8 bits, apart from the others; other
    // masks are refused. 32-bit pixels without masks (all three 0) are the
    // bytes blue, green, red and a fourth that is dropped.
    bool ConvertBitfieldsToRgb(const uint8_t* source, uint32_t redMask, uint32_t greenMask,
                               uint32_t blueMask, int32_t bpp);

    // --- files ---------------------------------------------------------------
    bool Decode(RxStream* stream, uint32_t format);
    bool Decode(FILE* file, uint32_t format);
    bool Decode(const uint8_t* buffer, uint32_t size, uint32_t format);
    bool Load(const char* fileName, uint32_t format);
    bool Encode(RxStream* stream, uint32_t format);
    bool Encode(FILE* file, uint32_t format);
    // buffer must be null on entry; on success it receives a malloc'd block
    // (release with free) and size its length.
    bool Encode(uint8_t*& buffer, int32_t& size, uint32_t format);
    bool Encode(RxStream* stream, RxImage** images, int32_t count, uint32_t format);
    bool Encode(FILE* file, RxImage** images, int32_t count, uint32_t format);
    bool Save(const char* fileName, uint32_t format);
    bool EncodeSafeCheck(RxStream* stream);
#ifdef _WIN32
    bool LoadResource(HRSRC resource, uint32_t format, HMODULE module = nullptr);
#endif

    // --- palette -------------------------------------------------------------
    uint32_t GetPaletteSize() const;
    RGBQUAD* GetPalette() const;
    RGBQUAD GetPaletteColor(uint8_t index) const;
    bool GetPaletteColor(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    void SetPaletteColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue,
                         uint8_t alpha = 0);
    void SetPaletteColor(uint8_t index, RGBQUAD colour);
    void SetPaletteColor(uint8_t index, COLORREF colour);
    void SetPalette(const RGBQUAD* entries, uint32_t count = 256);
    void SetPalette(uint32_t count, const uint8_t* reds, const uint8_t* greens,
                    const uint8_t* blues);
    void SetPalette(const RxRgbTriple* triples, uint32_t count = 256);
    void SetGrayPalette();
    void BlendPalette(COLORREF colour, uint32_t percent);
    bool IsGrayScale() const;
    void SwapIndex(uint8_t a, uint8_t b);
    void SetClrImportant(uint32_t count);
    void SetStdPalette();
    uint8_t GetNearestIndex(RGBQUAD colour);

    // --- pixels (y = 0 is the bottom row) -------------------------------------
    uint8_t GetPixelIndex(int32_t x, int32_t y) const;
    RGBQUAD GetPixelColor(int32_t x, int32_t y, bool withAlpha = true) const;
    uint8_t GetPixelGray(int32_t x, int32_t y) const;
    void SetPixelIndex(int32_t x, int32_t y, uint8_t index);
    void SetPixelColor(int32_t x, int32_t y, RGBQUAD colour, bool setAlpha = false);
    void SetPixelColor(int32_t x, int32_t y, COLORREF colour);
    bool IsTransparent(int32_t x, int32_t y) const;
    void DrawLine(int32_t startX, int32_t endX, int32_t startY, int32_t endY, RGBQUAD colour,
                  bool setAlpha = false);
    void DrawLine(int32_t startX, int32_t endX, int32_t startY, int32_t endY, COLORREF colour);
    void SwapRedBlue(uint8_t* buffer, uint32_t length) const;
    static RGBQUAD ColorrefToRgbQuad(COLORREF colour);
    static COLORREF RgbQuadToColorref(RGBQUAD quad);

    // --- alpha plane ---------------------------------------------------------
    void AlphaCreate();
    void AlphaDelete();
    void AlphaClear();
    void AlphaSetAll(uint8_t level);
    void AlphaInvert();
    void AlphaSet(int32_t x, int32_t y, uint8_t level);
    uint8_t AlphaGet(int32_t x, int32_t y) const;
    bool AlphaCopy(const RxImage& from);
    bool AlphaSetFromGray(const RxImage& from);
    bool AlphaFlip();
    bool AlphaMirror();
    bool AlphaSplit(RxImage* destination) const;
    bool AlphaPaletteSplit(RxImage* destination) const;
    bool AlphaPaletteIsValid() const;
    void AlphaPaletteClear();
    void AlphaStrip();

    // --- selection -----------------------------------------------------------
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionClear();
    bool SelectionIsInside(int32_t x, int32_t y) const;
    bool SelectionAddRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SelectionAddEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SelectionAddPolygon(const RxPoint* points, int32_t count);
    bool SelectionAddColor(RGBQUAD colour);
    bool SelectionAddPixel(int32_t x, int32_t y);
    bool SelectionInvert();
    bool SelectionCopy(const RxImage& from);
#ifdef _WIN32
    bool SelectionToHRGN(HRGN* region) const;
#endif

    // --- transformations (imagelib/transform/) --------------------------------
    // Operations that build a new picture deliver it into `into` when one is
    // given, otherwise into this image. All fail without pixel data.
    bool GrayScale();
    bool Negative();
    bool Mirror();
    bool Flip();
    bool RotateLeft(RxImage* into = nullptr);
    bool RotateRight(RxImage* into = nullptr);
    bool Rotate180(RxImage* into = nullptr);
    bool Rotate(float angle, RxImage* into = nullptr);
    // mode 1 nearest, 2 bicubic B-spline, other values area average
    // (24-bit reductions) or bilinear.
    bool Resample(int32_t newWidth, int32_t newHeight, int mode = 1, RxImage* into = nullptr);
    bool DecreaseBpp(uint32_t bits, bool errorDiffusion, const RGBQUAD* palette = nullptr,
                     uint32_t importantColours = 0);
    bool IncreaseBpp(uint32_t bits);
    // method 1 ordered, other values error diffusion.
    bool Dither(int method = 0);
    // top and bottom count from the picture's top edge.
    bool Crop(int32_t left, int32_t top, int32_t right, int32_t bottom, RxImage* into = nullptr);
    bool CropRotatedRectangle(int32_t topX, int32_t topY, int32_t width, int32_t height,
                              float angle, RxImage* into = nullptr);
    static float KernelBSpline(float x);
    bool Skew(float xGain, float yGain, int32_t xPivot = 0, int32_t yPivot = 0);
    bool Expand(int32_t left, int32_t top, int32_t right, int32_t bottom, RGBQUAD canvasColour,
                RxImage* into = nullptr);
    bool Expand(int32_t newWidth, int32_t newHeight, RGBQUAD canvasColour, RxImage* into = nullptr);
    bool Thumbnail(int32_t newWidth, int32_t newHeight, RGBQUAD canvasColour,
                   RxImage* into = nullptr);
    bool PolarDistort(int32_t type, int32_t radius = 0, float coefficient = 0.0f);

#ifdef _WIN32
    // --- Windows GDI (imagelib/win/) ----------------------------------------
    // The DIB block in a movable global memory block the caller owns.
    HGLOBAL CopyToHandle() const;
    // From a packed DIB in global memory (the clipboard's CF_DIB form).
    bool CreateFromHANDLE(HGLOBAL handle);
    // A device-dependent bitmap for hdc, or a DIB section without one.
    HBITMAP MakeBitmap(HDC hdc = nullptr) const;
    bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    // Colour from the icon's colour bitmap, alpha from its mask (or from
    // the colour bitmap's own alpha bytes when it has them).
    bool CreateFromHICON(HICON icon);
    // Negative cx or cy: the picture's width or height. Blends with what
    // hdc shows where the picture has alpha or a transparent colour.
    bool Draw(HDC hdc, int32_t x = 0, int32_t y = 0, int32_t cx = -1, int32_t cy = -1,
              const RECT* clipRect = nullptr);
    bool Stretch(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy);
    bool StretchRop(HDC hdc, int32_t x, int32_t y, int32_t cx, int32_t cy, DWORD rop);
    bool Tile(HDC hdc, const RECT* rect);
    // y is a row counted from the picture's top; the text's bottom edge
    // lies on it.
    bool DrawString(HDC hdc, int32_t x, int32_t y, const char* text, RGBQUAD colour,
                    const char* fontName, int32_t height = 0, int32_t weight = 400,
                    uint8_t italic = 0, uint8_t underline = 0, bool setAlpha = false);
    int32_t DrawStringEx(HDC hdc, int32_t x, int32_t y, RxTextInfo* textInfo,
                         bool setAlpha = false);
    static void InitTextInfo(RxTextInfo* textInfo);
#endif

    // Copies at most 255 characters of text into info.lastError.
    void SetError(const char* text);

    void* dib;
    BITMAPINFOHEADER header;
    RxImageInfo info;
    uint8_t* selection;
    uint8_t* alpha;
    RxImage** subImages;

  private:
    bool HasPixelArea() const;
    void ResetSelectionBox();
    void WidenSelectionBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
};
