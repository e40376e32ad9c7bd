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
// Per quad: drawn with a colour per vertex, else with its one colour as
// the current colour (see the header).
bool g_perVertex[KQuadListGL::kCapacity];

bool sameState(const KQuadListGL::State& a, const KQuadListGL::State& b) {
    if (a.texture != b.texture || a.blend != b.blend) return false;
    return !a.blend || (a.source == b.source && a.dest == b.dest);
}

// Whether quad `b` can be drawn in the same draw as quad `a`: both with a
// colour per vertex, or both with the same current colour.
bool sameForm(int a, int b) {
    if (g_perVertex[a] != g_perVertex[b]) return false;
    return g_perVertex[a] || std::memcmp(g_vertices[a * 4].colour, g_vertices[b * 4].colour,
                                         sizeof g_vertices[0].colour) == 0;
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
bool KQuadListGL::s_quadSinceChange = false;
bool KQuadListGL::s_colourPerVertex = false;

// A run of quads in one form: a colour array, or the run's one colour as
// the current colour.
void KQuadListGL::drawRun(int first, int count, bool perVertex) {
    if (perVertex) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), g_vertices[0].colour);
    } else {
        glColor4fv(g_vertices[first * 4].colour);
    }
    glDrawArrays(GL_QUADS, first * 4, count * 4);
    if (perVertex) glDisableClientState(GL_COLOR_ARRAY);
}

// The arrays are switched on only around the draw: immediate-mode drawing
// elsewhere never meets them.
void KQuadListGL::drawPending() {
    if (s_count == 0) return;
    const GLsizei stride = sizeof(Vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &g_vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &g_vertices[0].u);
    int first = 0;
    for (int i = 1; i <= s_count; i++) {
        if (i < s_count && sameForm(first, i)) continue;
        drawRun(first, i - first, g_perVertex[first]);
        first = i;
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    s_count = 0;
    // A colour array leaves the current colour undefined, and a run's
    // colour may not be the last one: the one the last operation left
    // behind is set again.
    if (s_colourKnown) glColor4fv(s_colour);
}

// A state change, or GL calls beside the list: the quads that follow start
// with a constant colour again.
void KQuadListGL::startConstantColour() {
    s_quadSinceChange = s_colourPerVertex = false;
}

// A colour given after a quad of the same state: the quads added from now
// on take a colour per vertex.
void KQuadListGL::noteColourGiven() {
    if (s_quadSinceChange) s_colourPerVertex = true;
}

void KQuadListGL::Flush() {
    drawPending();
    startConstantColour();
    s_blendKnown = s_factorsKnown = s_colourKnown = false;
}

void KQuadListGL::Begin(const State& state) {
    if (!sameState(state, s_state)) {
        drawPending();
        startConstantColour();
    }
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

void KQuadListGL::Add(const KQuadCorner* corners, const float* colour, const float* after) {
    if (colour) noteColourGiven();
    const float* drawn = colour ? colour : CurrentColour();
    if (s_count == kCapacity) drawPending();
    g_perVertex[s_count] = s_colourPerVertex;
    s_quadSinceChange = true;
    Vertex* v = &g_vertices[s_count * 4];
    for (int i = 0; i < 4; i++) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].u = corners[i].u;
        v[i].v = corners[i].v;
        std::memcpy(v[i].colour, drawn, sizeof v[i].colour);
    }
    s_count++;
    if (after) noteColourGiven();
    // Only the colour left behind is set: the quad's own is in the list.
    if (after || colour) leaveColour(after ? after : colour);
}

const float* KQuadListGL::CurrentColour() {
    if (!s_colourKnown) {
        glGetFloatv(GL_CURRENT_COLOR, s_colour);
        s_colourKnown = true;
    }
    return s_colour;
}

void KQuadListGL::leaveColour(const float* colour) {
    if (s_colourKnown && std::memcmp(s_colour, colour, sizeof s_colour) == 0) return;
    glColor4fv(colour);
    std::memcpy(s_colour, colour, sizeof s_colour);
    s_colourKnown = true;
}

void KQuadListGL::SetGathering(bool on) {
    Flush();
    s_gathering = on;
}
