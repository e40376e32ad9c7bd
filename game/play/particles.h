// Glowing particles thrown by hits and pick-ups, and the floating score
// labels: two fixed tables, their emitters, movement, fading and drawing.
#pragma once
#include <cstdint>

struct Particle {
    uint8_t used;
    uint16_t sprite; // flare-sheet cell (64 * sprite, 0)-(64 * sprite + 64, 64)
    float x, y;      // centre
    float vx, vy;
    float size; // drawing zoom
    float sizeFactor;
    float life; // brightness; full while 1 or more
    float lifeFactor;
    float flash; // whiteness added to every channel
    float r, g, b;
};

struct ScorePopup {
    uint8_t used;
    float x, y; // top left of the label
    float vx, vy;
    float angle;
    float fade; // opaque while 1 or more
    int32_t value;
};

constexpr int kParticleSlots = 2000;
constexpr int kPopupSlots = 5;

extern Particle g_particles[kParticleSlots];
extern int16_t g_particleCount;
extern ScorePopup g_scorePopups[kPopupSlots];

void clearParticles();
void emitSparkBurst(float x, float y, int32_t count);
void emitUfoHit(float x, float y);
void emitBalloonHit(float x, float y, int32_t variant);
void emitDuckHit(float x, float y);
void emitRabbitHit(float x, float y);
void emitTumbleweedHit(float x, float y);
void emitBatHit(float x, float y);
void emitBombBlast(float x, float y);
void emitAmmoPickup(float x, float y);
void emitItemPickup(float x, float y);
// letter 0-4 for E, X, T, R, A
void emitLetterPickup(float x, float y, int32_t letter);
void updateParticles();

// Starts a label at a point; dropped when all five slots are floating.
void spawnScorePopup(float x, float y, int32_t value);
void updateScorePopups();
