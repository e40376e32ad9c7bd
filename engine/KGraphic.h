// KGraphic: the engine's picture interface. One object owns one texture made
// from a picture file, a memory buffer, a pixel array or the screen, and draws
// rectangles of it. Each renderer has its own implementation; make pictures
// through KFactory::CreateGraphic. Also holds the blend presets (KBlendMode).
#pragma once

#include <cstdint>

// Blend presets of SetAlphaMode, as source / destination factors. Values
// outside 0..6 leave a picture's factors unchanged.
enum class KBlendMode : int32_t {
    DestAlpha = 0,       // source alpha, destination alpha
    Normal = 1,          // source alpha, one minus source alpha (default)
    Premultiplied = 2,   // one, one minus source alpha
    Darken = 3,          // zero, one minus source alpha
    Additive = 4,        // source alpha, one
    Replace = 5,         // one, zero
    InverseAdditive = 6, // one minus source alpha, one
};

// Called by GrabFromScreen for every screen pixel (x, row counted from the
// bottom); may change the red, green and blue values (0..255) in place.
typedef void (*KGrabPixelFunc)(int x, int row, int* red, int* green, int* blue);

// Window coordinates have y pointing down; source coordinates are pixels of
// the picture, (0, 0) at its top left.
class KGraphic {
  public:
    virtual ~KGraphic() {}

    virtual bool LoadPictureColorKeyAt(const char* name, int16_t x, int16_t y) = 0;
    virtual void BlitRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx, int dy) = 0;
    virtual void BlitAlphaRectNoFlip(float sx1, float sy1, float sx2, float sy2, int dx,
                                     int dy) = 0;
    virtual bool LoadPictureFromMemory(const char* name, const unsigned char* data, uint32_t size,
                                       bool trueColor, bool alpha) = 0;
    virtual bool LoadPictureFromMemoryColorKeyAt(const char* name, const unsigned char* data,
                                                 uint32_t size, int16_t x, int16_t y) = 0;
    virtual bool LoadPictureWithAlpha(const char* colourFile, const char* alphaFile,
                                      bool trueColor) = 0;
    virtual bool LoadPicture(const char* name, bool trueColor, bool alpha) = 0;
    virtual void FreePicture() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    virtual void SetTextureQuality(bool linear) = 0;

    virtual void DrawFilledRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                                float a) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                          float a) = 0;
    virtual void PlotPixel(float x, float y, float r, float g, float b, float a) = 0;

    virtual void BlitRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool flipX,
                          bool flipY) = 0;
    virtual void BlitRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                            float zoom, bool flipX, bool flipY) = 0;
    virtual void BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                               bool flipX, bool flipY) = 0;
    // Turned by angle degrees (counter-clockwise on screen) and zoomed about
    // the centre of the destination rectangle moved by (cx, cy).
    virtual void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy,
                                 float angle, float zoom, float alpha, bool flipX, bool flipY,
                                 float cx, float cy) = 0;
    virtual void BlitRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                           bool flipX, bool flipY) = 0;
    virtual void BlitRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                             float angle, float zoom, bool flipX, bool flipY) = 0;
    virtual void BlitAlphaRectF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                bool flipX, bool flipY) = 0;
    virtual void BlitAlphaRectFxF(float sx1, float sy1, float sx2, float sy2, float dx, float dy,
                                  float angle, float zoom, float alpha, bool flipX, bool flipY,
                                  float cx, float cy) = 0;
    virtual void BlitWholeTexture(int16_t x, int16_t y, int16_t width, int16_t height, float repeat,
                                  float angle) = 0;
    virtual void BlitArbitraryQuad(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3,
                                   float sx4, float sy4, float dx1, float dy1, float dx2, float dy2,
                                   float dx3, float dy3, float dx4, float dy4) = 0;

    // Renderer's own factor values (for OpenGL: GL_ONE, GL_SRC_ALPHA, ...).
    virtual void SetBlendFactors(uint16_t source, uint16_t destination) = 0;
    virtual void SetAlphaMode(KBlendMode mode) = 0;
    virtual void StretchBlit(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                             float dx2, float dy2, float alpha, float angle, bool flipX, bool flipY,
                             float cx, float cy) = 0;
    virtual bool GrabFromScreen(KGrabPixelFunc perPixel) = 0;
    virtual bool GrabScreen() = 0;
    virtual void SetColorKey(bool on, uint8_t r, uint8_t g, uint8_t b) = 0;
    virtual void SetTextureWrap(bool repeat) = 0;
    // (1, 1, 1, 1) switches the tint off; anything else switches it on.
    virtual void SetBlitColor(float r, float g, float b, float a) = 0;
    // Pixels are bytes R, G, B, A in memory, row 0 at the top. The array is
    // kept (not copied) for UpdatePictureFromArray; with the colour key on,
    // keyed pixels are set to 0 in the array itself.
    virtual bool MakePictureFromArray(uint32_t* pixels, int width, int height, uint8_t format) = 0;
    virtual void UpdatePictureFromArray() = 0;
    virtual void Finish() = 0;
    virtual bool CopyScreenToTexture(int x, int y, int width, int height) = 0;
    virtual bool CopyScreenToTexture256() = 0;
    virtual void BindTextureRepeat() = 0;
    virtual void SetScale(float sx, float sy) = 0;
};
