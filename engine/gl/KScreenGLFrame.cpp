// KScreenGL's per-frame operations: the 2D projection and view, the flip
// with its fade overlay, frame-rate cap and wait while the window is in the
// background, message processing with the screenshot keys.
#include "engine/gl/KScreenGL.h"

#include <GL/gl.h>

#include "engine/gl/KGraphicGL.h"
#include "engine/gl/KQuadListGL.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "engine/win32/KWin32.h"

#ifndef GL_TEXTURE_RECTANGLE_ARB
#define GL_TEXTURE_RECTANGLE_ARB 0x84F5
#endif

KScreenGL::SwapIntervalProc KScreenGL::s_swapIntervalProc = nullptr;
uint32_t KScreenGL::s_lastFlipTime = 0;
uint32_t KScreenGL::s_screenshotCounter = 0;
char KScreenGL::s_screenshotName[64];

void KScreenGL::ResetView() {
    SetWorldView(0, 0, 0, 1.0f, false);
}

// The view is kept: a mesh's End3D sets it again. The quads gathered so far
// were placed for the view in force.
void KScreenGL::SetWorldView(float x, float y, float angle, float zoom, bool clear) {
    KQuadListGL::Flush();
    _view = {x, y, angle, zoom};
    _bracketOpen = 0;
    if (clear) {
        glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Apply2DState();
}

// The whole 2D state, whatever a mesh's bracket left: the projection and
// view, no depth test, lighting or colour material, flat shading, the
// window's viewport and dithering. One unit is one window pixel, origin at
// the bottom left. The view turns and zooms about the window centre; the
// offset is in pixels, turned with it. The caller has drawn the quads
// gathered under the state before.
void KScreenGL::apply2D(const View& view) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, _width, 0, _height, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    const float halfW = static_cast<float>(_width / 2);
    const float halfH = static_cast<float>(_height / 2);
    glLoadIdentity();
    glTranslatef(halfW, halfH, 0);
    glRotatef(view.angle, 0, 0, 1);
    glScalef(view.zoom, view.zoom, 0);
    glTranslatef(-halfW, -halfH, 0);
    if (view.zoom != 0) glTranslatef(view.x / view.zoom, view.y / view.zoom, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glShadeModel(GL_FLAT);
    glViewport(0, 0, _width, _height);
    glEnable(GL_DITHER);
}

void KScreenGL::Give2DStateBack() {
    _bracketOpen = 0;
    Apply2DState();
}

void KScreenGL::SetMaxFrameRate(int framesPerSecond) {
    if (framesPerSecond > 0) {
        _frameDelay = 1000 / framesPerSecond;
        return;
    }
    if (framesPerSecond == 0) {
        _frameDelay = 0;
        return;
    }
    _frameDelay = -1;
    if (_hasSwapControl && s_swapIntervalProc) s_swapIntervalProc(0);
}

void KScreenGL::FlipBackBuffer(bool waitWhileInactive, bool resetViewAfter) {
    if (_softwarePointer) {
        ResetView();
        KControls::DrawPointer();
    }
    const uint32_t start = KSystem::ClockNow();
    if (_frameDelay >= 0 && _hasSwapControl && s_swapIntervalProc) s_swapIntervalProc(1);
    if (_fade < 1.0f) DrawFade();
    KQuadListGL::Flush();
    SwapBuffers(_deviceContext);
    if (resetViewAfter) ResetView();
    ProcessEvents();
    KWin32::PaceFrame(start, _frameDelay, &s_lastFlipTime);
    if (waitWhileInactive) KWin32::WaitWhileInBackground(_window, &_quitRequested);
}

void KScreenGL::DrawFade() {
    ResetView(); // draws what was gathered
    float alpha = 1.0f - _fade;
    if (alpha < 0) alpha = 0;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, alpha);
    glBegin(GL_QUADS);
    glVertex2i(0, _height);
    glVertex2i(_width, _height);
    glVertex2i(_width, 0);
    glVertex2i(0, 0);
    glEnd();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    // Texturing was switched off behind the pictures' back.
    KGraphicGL::s_boundTexture = -1;
}

void KScreenGL::ProcessEvents() {
    KWin32::TakeScreenshotOnKeys(this, true, &s_screenshotCounter, s_screenshotName,
                                 sizeof(s_screenshotName));
    // A quit message ends the program like a closed window.
    if (KWin32::ProcessOneMessage()) _quitRequested = 1;
}
