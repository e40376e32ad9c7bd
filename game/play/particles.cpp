// The particle table: emitters with their recipes, movement, fading and
// additive drawing from the flare sheet.
#include "game/play/particles.h"

#include <algorithm>

#include "game/play/sheets.h"
#include "game/play/trig.h"
#include "game/screens/core/random.h"

Particle g_particles[kParticleSlots];
int16_t g_particleCount = 0;

namespace {

constexpr float kDrag = 0.965f;
constexpr float kFlashDecay = 0.91f;
constexpr float kGoneBelow = 0.05f;

// One particle of a fixed recipe; size and life are drawn from their ranges.
struct Recipe {
    uint16_t sprite;
    float sizeMin, sizeMax;
    float sizeFactor;
    float r, g, b;
    float lifeMin, lifeMax;
    float lifeFactor;
    float flash;
};

// The next free slot at or after `from`, or kParticleSlots.
int nextFree(int from) {
    while (from < kParticleSlots && g_particles[from].used)
        ++from;
    return from;
}

Particle& take(int slot, float x, float y) {
    Particle& p = g_particles[slot];
    p.used = 1;
    p.x = x;
    p.y = y;
    ++g_particleCount;
    return p;
}

// Places the recipes in the free slots from slot 0 on; a full table places
// fewer or none.
void emit(float x, float y, const Recipe* recipes, int count) {
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        slot = nextFree(slot);
        if (slot >= kParticleSlots) return;
        const Recipe& rc = recipes[i];
        Particle& p = take(slot, x, y);
        p.vx = 0.0f;
        p.vy = 0.0f;
        p.sprite = rc.sprite;
        p.size = randFloat(rc.sizeMin, rc.sizeMax);
        p.sizeFactor = rc.sizeFactor;
        p.r = rc.r;
        p.g = rc.g;
        p.b = rc.b;
        p.life = randFloat(rc.lifeMin, rc.lifeMax);
        p.lifeFactor = rc.lifeFactor;
        p.flash = rc.flash;
    }
}

// A whole recipe list; its length comes from the table itself.
template <int N> void emit(float x, float y, const Recipe (&recipes)[N]) {
    emit(x, y, recipes, N);
}

const Recipe kUfoHit[2] = {{4, 0.8f, 1.2f, 1.055f, 1, 0, 1, 3, 4, 0.85f, 1},
                           {0, 0.9f, 1.2f, 1.08f, 1, 0.5f, 0, 5, 6, 0.88f, 1}};
const Recipe kBalloonHit[3] = {{6, 0.6f, 0.9f, 1.09f, 3, 0, 3, 10, 12, 0.7f, 0},
                               {6, 0.6f, 0.9f, 1.09f, 0, 3, 0, 10, 12, 0.7f, 0},
                               {6, 0.6f, 0.9f, 1.09f, 3, 0, 0, 10, 12, 0.7f, 0}};
const Recipe kDuckHit[2] = {{2, 1.1f, 1.3f, 1.07f, 3, 1, 0, 10, 12, 0.8f, 0},
                            {6, 1.1f, 1.3f, 1.07f, 3, 0, 0, 10, 12, 0.8f, 0}};
const Recipe kBatHit[2] = {{7, 1.1f, 1.3f, 1.12f, 3, 0, 0, 10, 12, 0.73f, 0},
                           {2, 2.1f, 2.3f, 0.97f, 3, 3, 0, 10, 12, 0.8f, 0}};
const Recipe kRabbitHit[2] = {{6, 1.1f, 1.3f, 1.12f, 3, 1, 0, 10, 12, 0.7f, 0},
                              {0, 2.1f, 2.3f, 0.97f, 0, 3, 3, 10, 12, 0.8f, 0}};
const Recipe kTumbleweedHit[2] = {{6, 1.1f, 1.3f, 1.12f, 3, 3, 0.5f, 10, 12, 0.6f, 0},
                                  {6, 2.4f, 2.9f, 0.94f, 3, 3, 3, 10, 12, 0.8f, 0}};
const Recipe kBombBlast[2] = {{4, 1.1f, 1.3f, 1.12f, 3, 3, 0.5f, 10, 12, 0.8f, 0},
                              {0, 2.8f, 3.5f, 0.94f, 3, 3, 3, 10, 14, 0.79f, 0}};
const Recipe kAmmoPickup[2] = {{3, 1.1f, 1.3f, 1.12f, 0, 1, 1, 10, 12, 0.71f, 0},
                               {0, 1.9f, 2.6f, 0.97f, 3, 0, 0, 10, 12, 0.8f, 0}};
const Recipe kItemPickup = {6, 1.1f, 1.3f, 1.12f, 3, 0, 0, 10, 12, 0.65f, 0};
const Recipe kLetterPickup[5] = {{6, 1.1f, 1.3f, 1.12f, 3, 0, 0, 10, 12, 0.65f, 0},
                                 {6, 1.1f, 1.3f, 1.12f, 0, 3, 0, 10, 12, 0.65f, 0},
                                 {6, 1.1f, 1.3f, 1.12f, 3, 0, 3, 10, 12, 0.65f, 0},
                                 {6, 1.1f, 1.3f, 1.12f, 0, 3, 3, 10, 12, 0.65f, 0},
                                 {6, 1.1f, 1.3f, 1.12f, 3, 3, 0, 10, 12, 0.65f, 0}};

void placeSpark(Particle& p) {
    const int32_t direction = randInt(0, 360);
    const float speed = randFloat(3.0f, 15.0f);
    p.vx = g_cosTable[direction] * speed;
    p.vy = g_sinTable[direction] * speed;
    p.size = randFloat(0.7f, 1.1f);
    p.sizeFactor = 0.975f;
    p.r = 1.0f;
    p.g = randFloat(0.0f, 1.0f);
    p.b = 0.0f;
    p.sprite = static_cast<uint16_t>(randInt(0, 4));
    p.life = randFloat(3.0f, 4.0f);
    p.lifeFactor = 0.94f;
    p.flash = 1.0f;
}

} // namespace

void clearParticles() {
    for (Particle& p : g_particles)
        p.used = 0;
    g_particleCount = 0;
}

void emitSparkBurst(float x, float y, int32_t count) {
    // The count is tested after each spark: 0 or less still gives one.
    int slot = 0;
    int32_t placed = 0;
    do {
        slot = nextFree(slot);
        if (slot >= kParticleSlots) return;
        placeSpark(take(slot, x, y));
        ++placed;
    } while (placed < count);
}

void emitUfoHit(float x, float y) {
    emit(x, y, kUfoHit);
}
void emitDuckHit(float x, float y) {
    emit(x, y, kDuckHit);
}
void emitBatHit(float x, float y) {
    emit(x, y, kBatHit);
}
void emitRabbitHit(float x, float y) {
    emit(x, y, kRabbitHit);
}
void emitTumbleweedHit(float x, float y) {
    emit(x, y, kTumbleweedHit);
}
void emitBombBlast(float x, float y) {
    emit(x, y, kBombBlast);
}
void emitAmmoPickup(float x, float y) {
    emit(x, y, kAmmoPickup);
}
void emitItemPickup(float x, float y) {
    emit(x, y, &kItemPickup, 1);
}

void emitBalloonHit(float x, float y, int32_t variant) {
    if (variant >= 0 && variant < 3) emit(x, y, &kBalloonHit[variant], 1);
}

void emitLetterPickup(float x, float y, int32_t letter) {
    if (letter >= 0 && letter < 5) emit(x, y, &kLetterPickup[letter], 1);
}

namespace {

// Moves and fades one particle; false when it is used up (it is still
// drawn this frame).
bool advance(Particle& p) {
    p.x += p.vx;
    p.y += p.vy;
    p.vx *= kDrag;
    p.vy *= kDrag;
    p.size *= p.sizeFactor;
    p.life *= p.lifeFactor;
    p.flash *= kFlashDecay;
    return !(p.size < kGoneBelow || p.life < kGoneBelow);
}

void draw(const Particle& p) {
    // With additive blending the fade is carried by the colour.
    const float a = std::min(p.life, 1.0f);
    setBlitColor(g_flarePicture, a * std::min(p.r + p.flash, 1.0f),
                 a * std::min(p.g + p.flash, 1.0f), a * std::min(p.b + p.flash, 1.0f), 1.0f);
    if (p.sprite >= kFlareCells) return;
    blitCell(flareCell(p.sprite), toDest(p.x) - 32, toDest(p.y) - 32, 0.0f, p.size);
}

} // namespace

void updateParticles() {
    if (g_particleCount == 0) return;
    // Only the live particles need visiting; stop once all have been seen.
    int live = g_particleCount;
    for (int i = 0; i < kParticleSlots && live > 0; ++i) {
        Particle& p = g_particles[i];
        if (!p.used) continue;
        --live;
        if (!advance(p)) {
            p.used = 0;
            --g_particleCount;
        }
        draw(p);
    }
}
