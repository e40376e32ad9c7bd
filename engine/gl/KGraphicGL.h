// KGraphicGL: the OpenGL picture. Owns one square power-of-two RGBA texture
// (the picture in its top-left corner) made from a picture file, a memory
// buffer, a pixel array or the screen, and draws rectangles of it with
// quads placed by KBlitPlacement, gathered into one draw (KQuadListGL) or,
// turned ones, drawn at once in immediate mode. The texture and drawing
// state (binding, filtering, blend factors, tint, scale) is in
// KGraphicGLState.cpp; loading (KGraphicGL.cpp), drawing (KGraphicGLDraw.cpp)
// and textures taken from the screen (KGraphicGLGrab.cpp) build on it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/KGraphic.h"

class RxImage;
struct KBlitSource;
struct KPlacedQuad;

class KGraphicGL : public KGraphic {
  public:
    KGraphicGL();
    ~KGraphicGL() override;
    KGraphicGL(const KGraphicGL&) = delete;
    KGraphicGL& operator=(const KGraphicGL&) = delete;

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
    void UpdatePictureFromArray() override;
    void Finish() override;
    bool CopyScreenToTexture(int x, int y, int width, int height) override;
    bool CopyScreenToTexture256() override;
    void BindTextureRepeat() override;
    void SetScale(float sx, float sy) override;

    // Decode a file (read whole through KDataFile; extension test on a
    // lower-case copy of the name) or a caller's buffer (".gif" not offered,
    // extension test case-sensitive). Null when nothing could be decoded;
    // the image may still be empty.
    static RxImage* LoadImageFile(const char* name);
    static RxImage* LoadImageMemory(const char* name, const unsigned char* data, uint32_t size);
    // LoadPicture without the colour-key point.
    bool LoadPictureRectangle(const char* name, bool trueColor, bool alpha);
    // Binds the texture for the picture's own drawing, with the picture's
    // own wrapping (BindTextureRepeat lends the texture repeating to a mesh
    // or a copy from the screen).
    void BindTexture();
    static void SetUseTextureRectangle(bool flag);
    // Whether the driver clamps to the edge texel (OpenGL 1.2, or the edge
    // clamp extension of 1.1); the window says so when it makes its
    // context. Without it clamped textures use GL_CLAMP.
    static void SetClampToEdge(bool offered);
    static void SetScreenSize(int width, int height, int depth);
    static void ReportGLError(uint32_t code, const char* text);
    // Around untextured drawing in a plain colour: Begin draws what is
    // gathered, turns texturing off and sets the colour, opaque when a is 1
    // and blended over what is there otherwise; End leaves blending off and
    // the colour white.
    static void BeginUntextured(float r, float g, float b, float a);
    static void EndUntextured();

    // Screen size every operation flips y against (set by window creation).
    static int16_t s_screenWidth, s_screenHeight, s_screenDepth;
    // Texture bound last by BindTexture; -1 when texturing was switched off.
    static int32_t s_boundTexture;
    static uint8_t s_useTextureRectangle;
    static uint8_t s_clampToEdge;

    uint32_t GetTextureName() const { return _texture; }
    float GetTextureWidth() const { return _textureWidth; }
    float GetTextureHeight() const { return _textureHeight; }

  private:
    bool loadFromImage(RxImage* image, int16_t keyX, int16_t keyY, bool trueColor, bool alpha);
    bool beginTexture(int32_t width, int32_t height);
    void uploadTexels(int32_t internalFormat);
    void bindName();
    void applyWrap(bool repeat);
    void applyFilterAndWrap(bool repeat);
    void releaseTexture();

    // A source rectangle of this picture's texture.
    KBlitSource source(float sx1, float sy1, float sx2, float sy2) const;
    // One immediate-mode quad where the placement puts it.
    static void drawPlaced(const KPlacedQuad& quad);
    static bool gathers(const KPlacedQuad& quad);
    void drawBlit(const KPlacedQuad& quad, bool blend, const float* colour, const float* after);
    void drawAtOnce(const KPlacedQuad& quad, bool blend, const float* colour, const float* after);
    void DrawAtPosition();
    void blitFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                float zoom, bool flipX, bool flipY, bool whole);
    void blitAlphaFx(float sx1, float sy1, float sx2, float sy2, float dx, float dy, float angle,
                     float zoom, float alpha, bool flipX, bool flipY, float cx, float cy,
                     bool whole);
    void startBlend();
    void blitColour(float alpha, float* colour) const;
    bool grab(bool backBuffer, KGrabPixelFunc perPixel, bool useKey);

    int16_t _colorKeyX = -1, _colorKeyY = -1;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    uint8_t _blitColorOn = 0;
    float _blitColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t _texture = 0;
    std::vector<uint8_t> _pixels; // only while a texture is being built
    uint16_t _blendSource = 0, _blendDest = 0;
    float _textureWidth = 0.0f, _textureHeight = 0.0f;
    uint8_t _wrapRepeat = 0;
    // The wrapping the picture's own operations gave its texture, and
    // whether BindTextureRepeat left it repeating instead.
    uint8_t _ownWrapRepeat = 0, _repeatLent = 0;
    uint8_t _colorKeyOn = 0;
    uint8_t _colorKeyR = 0, _colorKeyG = 0, _colorKeyB = 0;
    float _posX = 0.0f, _posY = 0.0f;
    float _width = 0.0f, _height = 0.0f;
    uint32_t* _sourceArray = nullptr;
    uint8_t _arrayFormat = 0;
};
