// A picture that draws nothing and records every blit, line and colour
// change, so tests can check what play drew: cell, position, angle, zoom,
// alpha and the blit colour in force.
#pragma once
#include <vector>

#include "engine/KGraphic.h"

// Implements a KGraphic picture that loads nothing and shows nothing. Every load returns false and
// most draw calls are empty, but DrawLine, BlitAlphaRect and BlitAlphaRectFx each append a Blit
// record, and SetBlitColor both sets the current colour and logs it. Each blit record copies the
// colour in force when it is made, so a test can tell which tint applied to which draw. clear
// empties both logs but keeps the current colour, so a tint set before clear still shows up on
// later records.
struct Blit {
    // Fx comes from BlitAlphaRectFx, Alpha from BlitAlphaRect and Line from DrawLine; no other
    // call makes a record.
    enum Kind { Fx, Alpha, Line } kind;
    // The source rectangle as passed; a line stores its first point in sx1, sy1.
    float sx1, sy1, sx2, sy2;
    float dx, dy; // destination (line: second point in sx2, sy2)
    // Alpha and Line records hold angle 0, zoom 1 and alpha 1; only Fx records carry the caller's
    // values.
    float angle, zoom, alpha;
    float r, g, b, a; // blit colour in force (line: its colour)
};

// The logs are public so tests can read them directly, and blits keeps the call order across all
// three record kinds.
class RecordingGraphic : public KGraphic {
  public:
    std::vector<Blit> blits;
    std::vector<std::vector<float>> colours; // every SetBlitColor call
    // Starts white and opaque, and that is the tint every record carries until the first
    // SetBlitColor.
    float colour[4] = {1, 1, 1, 1};

    // Leaves colour untouched, so the last SetBlitColor before clear keeps tinting later records.
    void clear() {
        blits.clear();
        colours.clear();
    }

    // Every load returns false and keeps no pixels.
    bool LoadPictureColorKeyAt(const char*, int16_t, int16_t) override { return false; }
    void BlitRectNoFlip(float, float, float, float, int, int) override {}
    void BlitAlphaRectNoFlip(float, float, float, float, int, int) override {}
    bool LoadPictureFromMemory(const char*, const unsigned char*, uint32_t, bool, bool) override {
        return false;
    }
    bool LoadPictureFromMemoryColorKeyAt(const char*, const unsigned char*, uint32_t, int16_t,
                                         int16_t) override {
        return false;
    }
    bool LoadPictureWithAlpha(const char*, const char*, bool) override { return false; }
    bool LoadPicture(const char*, bool, bool) override { return false; }
    void FreePicture() override {}
    // Reports a fixed 1024 by 1024 size even though nothing is loaded.
    float GetWidth() override { return 1024; }
    float GetHeight() override { return 1024; }
    void SetTextureQuality(bool) override {}
    void DrawFilledRect(float, float, float, float, float, float, float, float) override {}
    void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                  float a) override {
        // A line takes its colour from its own arguments, not from the current blit colour, and
        // leaves dx and dy at 0.
        blits.push_back({Blit::Line, x1, y1, x2, y2, 0, 0, 0, 1, 1, r, g, b, a});
    }
    void PlotPixel(float, float, float, float, float, float) override {}
    void BlitRect(float, float, float, float, int, int, bool, bool) override {}
    void BlitRectFx(float, float, float, float, int, int, float, float, bool, bool) override {}
    void BlitAlphaRect(float sx1, float sy1, float sx2, float sy2, int dx, int dy, bool,
                       bool) override {
        // The int destinations are widened to float so that every kind fits the same record.
        blits.push_back({Blit::Alpha, sx1, sy1, sx2, sy2, float(dx), float(dy), 0, 1, 1, colour[0],
                         colour[1], colour[2], colour[3]});
    }
    void BlitAlphaRectFx(float sx1, float sy1, float sx2, float sy2, int dx, int dy, float angle,
                         float zoom, float alpha, bool, bool, float, float) override {
        blits.push_back({Blit::Fx, sx1, sy1, sx2, sy2, float(dx), float(dy), angle, zoom, alpha,
                         colour[0], colour[1], colour[2], colour[3]});
    }
    // The float-destination variants record nothing, so draws made through them are invisible to
    // tests.
    void BlitRectF(float, float, float, float, float, float, bool, bool) override {}
    void BlitRectFxF(float, float, float, float, float, float, float, float, bool, bool) override {}
    void BlitAlphaRectF(float, float, float, float, float, float, bool, bool) override {}
    void BlitAlphaRectFxF(float, float, float, float, float, float, float, float, float, bool, bool,
                          float, float) override {}
    void BlitWholeTexture(int16_t, int16_t, int16_t, int16_t, float, float) override {}
    void BlitArbitraryQuad(float, float, float, float, float, float, float, float, float, float,
                           float, float, float, float, float, float) override {}
    void SetBlendFactors(uint16_t, uint16_t) override {}
    void SetAlphaMode(KBlendMode) override {}
    void StretchBlit(float, float, float, float, float, float, float, float, float, float, bool,
                     bool, float, float) override {}
    bool GrabFromScreen(KGrabPixelFunc) override { return false; }
    bool GrabScreen() override { return false; }
    void SetColorKey(bool, uint8_t, uint8_t, uint8_t) override {}
    void SetTextureWrap(bool) override {}
    // Updates the colour that later records copy, and logs the call even when the colour is
    // unchanged.
    void SetBlitColor(float r, float g, float b, float a) override {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = a;
        colours.push_back({r, g, b, a});
    }
    bool MakePictureFromArray(uint32_t*, int, int, uint8_t) override { return false; }
    void UpdatePictureFromArray() override {}
    void Finish() override {}
    bool CopyScreenToTexture(int, int, int, int) override { return false; }
    bool CopyScreenToTexture256() override { return false; }
    void BindTextureRepeat() override {}
    void SetScale(float, float) override {}
};
