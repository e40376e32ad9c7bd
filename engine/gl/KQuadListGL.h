// KQuadListGL: the OpenGL pictures' gathered quads. Consecutive textured
// quads that share the bound texture, blending and blend factors are kept
// on the processor (corners already placed, texture coordinates, colour)
// and sent in one draw with vertex arrays, so that the driver's fixed cost
// per call is paid once per run of blits rather than once per blit.
//
// The list is drawn (Flush) before anything that changes or reads the GL
// state or the frame: a blit with another texture or blending, an
// untextured primitive, a texture's change, a screen grab, the view, the
// fade, the flip, a screenshot, and when it is full. Code that draws with
// GL beside the engine, or reads pixels or state back, calls Flush first.
//
// The blending state and the current colour that the engine's operations
// leave behind are applied at once, as each operation ends; only drawing
// waits. The list remembers what it applied, so that a run of blits sets
// nothing twice; Flush forgets it, since other code may change GL state
// after it.
//
// Each quad's colour reaches the driver in the form immediate mode would
// have given it, since Mesa's software rasteriser draws the two forms a
// level apart on a few pixels (an upright quad with a constant colour takes
// a rectangle path; one with a colour per vertex is two triangles). Mesa's
// immediate mode makes a colour given before glBegin a constant of the draw
// when no quad was sent since the last state change, and starts sending a
// colour with every vertex once a colour comes between two quads. So the
// quads after a state change keep a constant colour until a colour is given
// after one of them; from then on, until the next state change or Flush,
// they carry a colour per vertex. The list is drawn in runs of one form:
// a colour array, or no array and the run's one colour.
//
// This follows the driver rather than any rule of GL, and holds for blits
// as the pictures send them: blended ones always give their colour, opaque
// ones never do. (Mesa also starts afresh when a colour comes after more
// than two quads without one; no blit sends that.)
#pragma once

#include <cstdint>

struct KQuadCorner;

class KQuadListGL {
  public:
    static constexpr int kCapacity = 4096; // quads

    // What the gathered quads draw with.
    struct State {
        int32_t texture;
        bool blend;
        uint16_t source, dest; // blend factors, when blending
    };

    // Draws the gathered quads and forgets the remembered GL state.
    static void Flush();

    // Quads of another state flush the list; the blending of `state` is
    // then applied (the texture is the caller's to bind).
    static void Begin(const State& state);
    // One quad in drawing coordinates drawn in `colour` (null: in the
    // current colour, with no colour of its own), leaving `after` as the
    // current colour (null: `colour`, or the current one unchanged). A
    // full list flushes.
    static void Add(const KQuadCorner* corners, const float* colour, const float* after);

    // The GL current colour as the engine operations left it (read from GL
    // when not known).
    static const float* CurrentColour();

    // Gathering on (the default) or off: off, every blit is drawn at once
    // in immediate mode, turned ones through the matrix stack.
    static void SetGathering(bool on);
    static bool IsGathering() { return s_gathering; }

    static int PendingQuads() { return s_count; }

  private:
    static void drawPending();
    static void drawRun(int first, int count, bool perVertex);
    static void leaveColour(const float* colour);
    static void startConstantColour();
    static void noteColourGiven();

    static bool s_gathering;
    static int s_count;
    static State s_state;
    // Remembered GL state: blending (known, on, factors) and the colour.
    static bool s_blendKnown, s_blendOn, s_factorsKnown, s_colourKnown;
    static uint16_t s_source, s_dest;
    static float s_colour[4];
    // Whether a quad was added since the last state change, and whether
    // the quads added now take a colour per vertex.
    static bool s_quadSinceChange, s_colourPerVertex;
};
