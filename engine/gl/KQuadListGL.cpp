// KQuadListGL: gathered quads sent with OpenGL 1.1 vertex arrays.
#include "engine/gl/KQuadListGL.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstring>

#include "engine/picture/KBlitPlacement.h"

namespace {

// Colours are floats, as glColor4f takes them: bytes would round the tints
// and alphas differently from the immediate-mode colour.
struct Vertex {
    float x, y, u, v;
    float colour[4];
};

Vertex g_vertices[KQuadListGL::kCapacity * 4];

bool sameState(const KQuadListGL::State& a, const KQuadListGL::State& b) {
    if (a.texture != b.texture || a.blend != b.blend) return false;
    return !a.blend || (a.source == b.source && a.dest == b.dest);
}

} // namespace

bool KQuadListGL::s_gathering = true;
int KQuadListGL::s_count = 0;
KQuadListGL::State KQuadListGL::s_state = {-1, false, 0, 0};
bool KQuadListGL::s_blendKnown = false;
bool KQuadListGL::s_blendOn = false;
bool KQuadListGL::s_factorsKnown = false;
bool KQuadListGL::s_colourKnown = false;
uint16_t KQuadListGL::s_source = 0;
uint16_t KQuadListGL::s_dest = 0;
float KQuadListGL::s_colour[4] = {1, 1, 1, 1};

// The arrays are switched on only around the draw: immediate-mode drawing
// elsewhere never meets them.
void KQuadListGL::drawPending() {
    if (s_count == 0) return;
    const GLsizei stride = sizeof(Vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &g_vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &g_vertices[0].u);
    glColorPointer(4, GL_FLOAT, stride, g_vertices[0].colour);
    // Flat shading with a colour per vertex makes the driver split each
    // quad along its other diagonal, to keep the colour's vertex last; the
    // colour is the same on all four corners, so smooth shading draws it
    // unchanged and splits the quads as immediate mode does.
    GLint shading = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    if (shading != GL_SMOOTH) glShadeModel(GL_SMOOTH);
    glDrawArrays(GL_QUADS, 0, s_count * 4);
    if (shading != GL_SMOOTH) glShadeModel((GLenum)shading);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    s_count = 0;
    // A colour array leaves the current colour undefined: the one the last
    // operation left behind is set again.
    if (s_colourKnown) glColor4fv(s_colour);
}

void KQuadListGL::Flush() {
    drawPending();
    s_blendKnown = s_factorsKnown = s_colourKnown = false;
}

void KQuadListGL::Begin(const State& state) {
    if (s_count > 0 && !sameState(state, s_state)) drawPending();
    s_state = state;
    if (!state.blend) {
        if (!s_blendKnown || s_blendOn) glDisable(GL_BLEND);
        s_blendKnown = true;
        s_blendOn = false;
        return;
    }
    if (!s_blendKnown || !s_blendOn) glEnable(GL_BLEND);
    if (!s_factorsKnown || s_source != state.source || s_dest != state.dest)
        glBlendFunc(state.source, state.dest);
    s_blendKnown = s_blendOn = s_factorsKnown = true;
    s_source = state.source;
    s_dest = state.dest;
}

void KQuadListGL::Add(const KQuadCorner* corners, const float* colour) {
    if (s_count == kCapacity) drawPending();
    Vertex* v = &g_vertices[s_count * 4];
    for (int i = 0; i < 4; i++) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].u = corners[i].u;
        v[i].v = corners[i].v;
        std::memcpy(v[i].colour, colour, sizeof v[i].colour);
    }
    s_count++;
}

const float* KQuadListGL::CurrentColour() {
    if (!s_colourKnown) {
        glGetFloatv(GL_CURRENT_COLOR, s_colour);
        s_colourKnown = true;
    }
    return s_colour;
}

void KQuadListGL::LeaveColour(const float* colour) {
    if (s_colourKnown && std::memcmp(s_colour, colour, sizeof s_colour) == 0) return;
    glColor4fv(colour);
    std::memcpy(s_colour, colour, sizeof s_colour);
    s_colourKnown = true;
}

void KQuadListGL::SetGathering(bool on) {
    Flush();
    s_gathering = on;
}
