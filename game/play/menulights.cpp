// The main menu's lights: the eight patterns, the blink and the chase, and
// the pattern changes.
#include "game/play/menulights.h"

#include "game/play/sheets.h"
#include "game/screens/core/random.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/playsound.h"

// Centre of each light; drawLight subtracts 32 to centre the flare and adds g_menuTitleOffset
// vertically.
const int16_t g_menuLightX[kMenuLights] = {
    83,  102, 121, 138, 151, 165, 183, 196, 211, 227, 237, 253, 267, 277, 285, 290,
    288, 296, 303, 302, 299, 286, 271, 260, 248, 237, 225, 222, 211, 200, 187, 178,
    172, 160, 147, 137, 127, 114, 102, 99,  88,  75,  67,  57,  43,  30,  22,  18,
    21,  13,  16,  28,  40,  54,  40,  32,  30,  31,  37,  43,  58,  70};
const int16_t g_menuLightY[kMenuLights] = {
    147, 145, 146, 145, 139, 147, 141, 147, 144, 147, 158, 158, 150, 138, 123, 109,
    95,  83,  69,  56,  40,  32,  35,  41,  37,  34,  35,  24,  20,  21,  20,  27,
    36,  32,  33,  39,  31,  32,  38,  26,  21,  20,  27,  22,  19,  23,  32,  43,
    52,  60,  72,  80,  83,  82,  92,  103, 115, 130, 141, 152, 156, 154};

// Current pattern, 0-7 for the drawing switch; it starts at 3, red and white.
int32_t g_menuEffect = 3;
// Frames left before advanceTimers picks a new pattern.
int32_t g_menuEffectTimer = 300;
bool g_menuBlinkOn = false;
// The blink countdown reloads from g_menuBlinkPeriod and flips g_menuBlinkOn on the frame after
// reaching 0, so each half lasts period + 1 frames.
int32_t g_menuBlinkCounter = 20;
int32_t g_menuBlinkPeriod = 20;
float g_menuChasePhase = 0.0f;
float g_menuChaseSpeed = 0.2f;
int32_t g_menuChaseStep = 0;
float g_menuTitleOffset = -300.0f;

namespace {

// The pattern timer counts from 300 down to 0, and the change happens on the frame after it
// reaches 0.
constexpr int32_t kPatternFrames = 300;
constexpr int kChaseSteps = 9;

// Draws light i with flare cell 3 at a random angle. The colour comes from whatever setBlitColor
// call came just before.
void drawLight(int i, float zoom) {
    const float angle = randFloat(0.0f, 360.0f);
    const int dy = static_cast<int>(g_menuTitleOffset);
    blitCell(flareCell(3), g_menuLightX[i] - 32, g_menuLightY[i] - 32 + dy, angle, zoom);
}

// Dim alpha lies between 0.1 and 0.11; bright adds up to 0.1 to its base.
float dim() {
    return 0.1f + randFloat(0.0f, 0.01f);
}

float bright(float base) {
    return base + randFloat(0.0f, 0.1f);
}

void steadyGlow() {
    for (int i = 0; i < kMenuLights; ++i) {
        const float a = bright(0.8f);
        setBlitColor(g_flarePicture, 1.0f, 1.0f, 0.95f, a);
        const float zoom = randFloat(0.5f, 1.0f);
        drawLight(i, zoom);
    }
}

void whiteBlink() {
    for (int i = 0; i < kMenuLights; ++i) {
        const float a = g_menuBlinkOn ? bright(0.8f) : dim();
        setBlitColor(g_flarePicture, 1.0f, 1.0f, 0.95f, a);
        drawLight(i, 0.75f);
    }
}

void redBlink() {
    for (int i = 0; i < kMenuLights; ++i) {
        if (g_menuBlinkOn) {
            const float v = randFloat(0.0f, 0.4f);
            const float a = bright(0.9f);
            setBlitColor(g_flarePicture, 1.0f, v, v, a);
        } else {
            setBlitColor(g_flarePicture, 1.0f, 0.0f, 0.0f, dim());
        }
        const float zoom = randFloat(0.5f, 1.0f);
        drawLight(i, zoom);
    }
}

void redAndWhiteBlink() {
    // The first pass draws even-numbered lights red, the second odd-numbered lights white. Both
    // blink on the same counter.
    for (int first = 0; first < 2; ++first) {
        const float gb = first == 0 ? 0.0f : 1.0f;
        for (int i = first; i < kMenuLights; i += 2) {
            const float a = g_menuBlinkOn ? bright(0.9f) : dim();
            setBlitColor(g_flarePicture, 1.0f, gb, gb, a);
            drawLight(i, 0.75f);
        }
    }
}

// Alpha along a chase group: steps 0-7 rise from 0.1 to 0.9 with a slight flicker, and step 8 is
// full. So every ninth light drawn is the brightest.
float chaseAlpha(int step) {
    static const float kBase[kChaseSteps - 1] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f};
    if (step == kChaseSteps - 1) return 1.0f;
    return kBase[step] + randFloat(0.0f, 0.01f);
}

void chaseLight(int i, float gb) {
    const float a = chaseAlpha(g_menuChaseStep);
    // Each light drawn advances the step, wrapping 8 back to 0.
    g_menuChaseStep = g_menuChaseStep + 1 == kChaseSteps ? 0 : g_menuChaseStep + 1;
    setBlitColor(g_flarePicture, 1.0f, gb, gb, a);
    // The phase decides which light index i lands on. The double modulo keeps the result between 0
    // and kMenuLights-1 even when n is negative.
    const int n = static_cast<int>(static_cast<float>(i) + g_menuChasePhase);
    drawLight(((n % kMenuLights) + kMenuLights) % kMenuLights, 0.75f);
}

// The step is reset each frame so every chase starts on the dimmest step. Backward chases walk the
// lights in reverse and keep the phase from going below zero by adding kMenuLights.
void chase(bool forward, float gb) {
    g_menuChaseStep = 0;
    if (forward) {
        g_menuChasePhase += g_menuChaseSpeed;
        for (int i = 0; i < kMenuLights; ++i)
            chaseLight(i, gb);
    } else {
        g_menuChasePhase -= g_menuChaseSpeed;
        if (g_menuChasePhase < 0.0f) g_menuChasePhase += static_cast<float>(kMenuLights);
        for (int i = kMenuLights - 1; i >= 0; --i)
            chaseLight(i, gb);
    }
}

void buzz() {
    // Buzzes every frame while the blink is on and sound is enabled, at a random frequency of
    // 25000-29000 and volume of 10-50.
    if (!g_menuBlinkOn || !optionOn(g_options.sound)) return;
    const int32_t frequency = randInt(25000, 29000);
    const int32_t volume = randInt(10, 50);
    playSound(SoundId::Bzz, frequency, volume);
}

void advanceTimers() {
    if (g_menuBlinkCounter == 0) {
        g_menuBlinkCounter = g_menuBlinkPeriod;
        g_menuBlinkOn = !g_menuBlinkOn;
    } else {
        g_menuBlinkCounter -= 1;
    }
    if (g_menuEffectTimer == 0) {
        g_menuEffectTimer = kPatternFrames;
        // A new pattern, blink period and chase speed are drawn at random together, each time the
        // pattern timer runs out.
        g_menuEffect = randInt(0, 8);
        g_menuBlinkPeriod = randInt(10, 40);
        g_menuChaseSpeed = randFloat(0.2f, 0.7f);
    } else {
        g_menuEffectTimer -= 1;
    }
}

} // namespace

void drawMenuEffects() {
    // Patterns 1-3 also buzz. Patterns 4-7 chase with red lights (gb 0) or white (gb 1), forward
    // or backward. Any other value draws nothing that frame, but the timers still advance.
    switch (g_menuEffect) {
    case 0:
        steadyGlow();
        break;
    case 1:
        whiteBlink();
        buzz();
        break;
    case 2:
        redBlink();
        buzz();
        break;
    case 3:
        redAndWhiteBlink();
        buzz();
        break;
    case 4:
        chase(true, 0.0f);
        break;
    case 5:
        chase(false, 0.0f);
        break;
    case 6:
        chase(true, 1.0f);
        break;
    case 7:
        chase(false, 1.0f);
        break;
    default:
        break;
    }
    advanceTimers();
}
