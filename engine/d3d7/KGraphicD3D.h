// KGraphicD3D: the Direct3D 7 picture. Owns one DirectDraw surface: a
// managed texture (A8R8G8B8, A4R4G4B4 or X1R5G5B5, the picture in its
// top-left corner) for ordinary pictures, or an off-screen plain surface
// with a source colour key for colour-keyed ones, which draw by DirectDraw
// blits. Every constructed picture is on the live list, so that the window
// can rebuild all textures from their files after a surface loss.
//
// The device, the DirectDraw object and the back buffer are class-wide,
// handed over by the Direct3D window (SetDevice) and borrowed. Positions
// are the window's world coordinates: window pixel (px, py) is (px, -py).
// Files: state, device and the live list (KGraphicD3DState.cpp), loading
// (KGraphicD3D.cpp), surfaces from arrays and the screen and the fast blits
// (KGraphicD3DSurface.cpp), colour-keyed loading (KGraphicD3DColorKey.cpp),
// drawing (KGraphicD3DDraw.cpp).
#pragma once

#include <windows.h>

#include <ddraw.h>

#include <d3d.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/KGraphic.h"

class RxImage;
struct KBlitSource;
struct KPlacedQuad;
struct KQuadCorner;

class KGraphicD3D : public KGraphic {
  public:
    KGraphicD3D();
    ~KGraphicD3D() override;
    KGraphicD3D(const KGraphicD3D&) = delete;
    KGraphicD3D& operator=(const KGraphicD3D&) = delete;

    bool LoadPictureColorKeyAt(const char* name, int16_t x, int16_t y) override;
    void BlitRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) override;
    void BlitAlphaRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) override;
    bool LoadPictureFromMemory(const char* name, const unsigned char* data, uint32_t size,
                               bool trueColor, bool alpha) override;
    bool LoadPictureFromMemoryColorKeyAt(const char* name, const unsigned char* data, uint32_t size,
                                         int16_t x, int16_t y) override;
    bool LoadPictureWithAlpha(const char* colourFile, const char* alphaFile,
                              bool trueColor) override;
    bool LoadPicture(const char* name, bool trueColor, bool alpha) override;
    void FreePicture() override;
    float GetWidth() override { return _width; }
    float GetHeight() override { return _height; }
    void SetTextureQuality(bool linear) override;

    void DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                        float a) override;
    void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                  float a) override;
    void PlotPixel(float x, float y, float r, float g, float b, float a) override;

    void BlitRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                  bool flipY) override;
    void BlitRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                    float zoom, bool flipX, bool flipY) override;
    void BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                       bool flipY) override;
    void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                         float zoom, float alpha, bool flipX, bool flipY, float cx,
                         float cy) override;
    void BlitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                   bool flipY) override;
    void BlitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                     float zoom, bool flipX, bool flipY) override;
    void BlitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX,
                        bool flipY) override;
    void BlitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                          float angle, float zoom, float alpha, bool flipX, bool flipY, float cx,
                          float cy) override;
    void BlitWholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                          float angle) override;
    void BlitArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3,
                           float sx4, float sy4, float dx1, float dy1, float dx2, float dy2,
                           float dx3, float dy3, float dx4, float dy4) override;

    // Raw D3DBLEND values.
    void SetBlendFactors(uint16_t source, uint16_t destination) override;
    void SetAlphaMode(KBlendMode mode) override;
    void StretchBlit(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                     float dy2, float alpha, float angle, bool flipX, bool flipY, float cx,
                     float cy) override;
    bool GrabFromScreen(KGrabPixelFunc perPixel) override;
    bool GrabScreen() override;
    void SetColorKey(bool on, uint8_t r, uint8_t g, uint8_t b) override;
    void SetTextureWrap(bool repeat) override;
    void SetBlitColor(float r, float g, float b, float a) override;
    bool MakePictureFromArray(uint32_t* pixels, int width, int height, uint8_t format) override;
    void UpdatePictureFromArray() override {}
    void Finish() override;
    bool CopyScreenToTexture(int x, int y, int width, int height) override;
    bool CopyScreenToTexture256() override;
    void BindTextureRepeat() override;
    void SetScale(float sx, float sy) override;

    // --- class-wide ----------------------------------------------------------
    // The window's objects and size, with the device's default states; null
    // objects (the window released them) make every picture draw nothing.
    static void SetDevice(IDirectDraw7* directDraw, IDirect3DDevice7* device,
                          IDirectDrawSurface7* backBuffer, int width, int height, int depth);
    // Added to every texture coordinate (u, v) and every picture-local
    // position (x, y); handed to the sprite batch too.
    static void SetTexelOffsets(float u, float v, float x, float y);
    // Rebuilds every live picture's surface (after the window rebuilt its
    // DirectX objects).
    static void RestoreAll();
    // The picture file or buffer decoded by its extension (".tga", ".jpg",
    // ".bmp", ".png", case-sensitive); null when none matches or the file
    // cannot be read.
    static RxImage* LoadImageFile(const char* name);
    static RxImage* LoadImageMemory(const char* name, const unsigned char* data, uint32_t size);
    // Sets stage 0's address modes, filters and the blend factors from this
    // picture (the sprite batch draws with them).
    void ApplyTextureStates();
    bool RestoreSurface();
    // Makes the surface the stage-0 texture; false without a surface or a
    // device, and for a colour-keyed picture (its surface is no texture).
    bool BindTexture();
    // Whole-number blits land with their top-left corner at world point
    // (dx, kWorldTop - dy).
    static constexpr float kWorldTop = 1.0f;

    // A picture's file names hold at most this many characters with their end.
    static constexpr size_t kNameSize = 260;
    static const DDPIXELFORMAT kA8R8G8B8, kA4R4G4B4, kX1R5G5B5;

    static IDirectDraw7* s_directDraw;
    static IDirect3DDevice7* s_device;
    static IDirectDrawSurface7* s_backBuffer;
    static IDirectDrawSurface7* s_boundTexture; // null after untextured drawing
    static int32_t s_screenWidth, s_screenHeight, s_screenDepth;
    static float s_offsetU, s_offsetV, s_offsetX, s_offsetY;
    static const std::vector<KGraphicD3D*>& LivePictures();

    IDirectDrawSurface7* GetSurface() const { return _surface; }
    float GetTextureWidth() const { return _textureWidth; }
    float GetTextureHeight() const { return _textureHeight; }
    const char* GetFileName() const { return _fileName; }
    bool IsColorKeyed() const { return _colorKeyed != 0; }
    // The tint (r, g, b, a); false, with nothing written, while it is off.
    bool GetBlitColor(float* rgba) const;

  private:
    // Loading (KGraphicD3D.cpp).
    enum class Texels { TrueColour, HighColour };
    bool load(const char* name, const unsigned char* data, uint32_t size, const char* alphaFile,
              Texels kind, bool alpha);
    bool loadTexels(RxImage* image, RxImage* alphaImage, Texels kind, bool alpha);
    bool keepNames(const char* name, const char* alphaFile);
    void forgetFile();

    // Surfaces (KGraphicD3DSurface.cpp).
    // A managed texture in the format; `stage` names texture stage 0 in its
    // description (file loads and screen grabs do, arrays do not).
    static IDirectDrawSurface7* createTexture(uint32_t width, uint32_t height,
                                              const DDPIXELFORMAT& format, bool stage);
    // Locks the whole surface and clears it; a lock that fails releases the
    // surface and forgets the file (nothing is written).
    bool lockCleared(DDSURFACEDESC2* desc);
    void blitNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy, DWORD keyFlag);
    void releaseSurface();

    // Colour-keyed loading (KGraphicD3DColorKey.cpp).
    bool loadColorKeyed(const char* name, const unsigned char* data, uint32_t size, int16_t x,
                        int16_t y);

    // Drawing (KGraphicD3DDraw.cpp).
    bool usable() const;
    bool surfaceWasLost();
    DWORD quadColour() const;
    KBlitSource source(float sx1, float sy1, float sx2, float sy2) const;
    static void drawStrip(const KQuadCorner* corners, DWORD colour);
    void drawPlaced(const KPlacedQuad& quad, bool rebuildAndGoOn);
    void blitPlain(KPlacedQuad quad, bool blended);
    void blitFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                float zoom, bool flipX, bool flipY, bool whole);
    void blitAlphaFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                     float zoom, float alpha, bool flipX, bool flipY, float cx, float cy,
                     bool whole);
    void drawUntextured(D3DPRIMITIVETYPE type, const float* points, int count, float r, float g,
                        float b, float a, bool pictureFactors);

    float _scaleX = 1.0f, _scaleY = 1.0f;
    uint8_t _loadedWithAlphaFile = 0;
    char _fileName[kNameSize] = {};
    char _alphaFileName[kNameSize] = {};
    uint32_t _blendSource = D3DBLEND_SRCALPHA, _blendDest = D3DBLEND_INVSRCALPHA;
    IDirectDrawSurface7* _surface = nullptr;
    uint8_t _colorKeyed = 0;
    int32_t _keySampleX = -1, _keySampleY = -1;
    uint32_t _filter = D3DTFG_POINT;
    uint32_t _addressMode = D3DTADDRESS_CLAMP;
    uint8_t _trueColor = 1, _alpha = 1;
    float _textureWidth = 0.0f, _textureHeight = 0.0f;
    float _height = 0.0f, _width = 0.0f;
    uint8_t _colorKeyOn = 0;
    uint8_t _wrap = 0;
    uint8_t _quality = 0;
    uint8_t _keyRed = 0, _keyGreen = 0, _keyBlue = 0;
    uint8_t _blitColorOn = 0;
    float _blitRed = 1.0f, _blitGreen = 1.0f, _blitBlue = 1.0f, _blitAlpha = 1.0f;
    float _currentAlpha = 1.0f;
};
