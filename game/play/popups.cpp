// The floating score labels: five slots, their label cells on the items
// sheet, movement and fading.
#include <algorithm>

#include "game/play/particles.h"
#include "game/play/sheets.h"
#include "game/screens/core/random.h"

ScorePopup g_scorePopups[kPopupSlots];

namespace {

constexpr float kFadeFactor = 0.94f;
constexpr float kGoneBelow = 0.04f;
// Labels up to this value drift sideways and tilt. Larger ones rise straight up.
constexpr int32_t kSmallLabelLimit = 2000; // labels up to this drift and tilt
constexpr int32_t kExtraTimeLabel = 777;
constexpr int32_t kBulletsLabel = 888;

struct Label {
    int32_t value;
    CellId cell;
    // Subtracted from the spawn x, so the label starts left of the given point.
    float offset; // x offset at spawn
};

// 12001 keys the super bat label, separate from the plain 12000 label. The bat's super pays 12000
// points but asks for this label.
const Label kLabels[] = {
    {50, CellId::Label50, 20},          {75, CellId::Label75, 20},
    {125, CellId::Label125, 20},        {250, CellId::Label250, 20},
    {500, CellId::Label500, 20},        {750, CellId::Label750, 20},
    {1000, CellId::Label1000, 20},      {1250, CellId::Label1250, 20},
    {1500, CellId::Label1500, 20},      {2000, CellId::Label2000, 20},
    {777, CellId::LabelExtraTime, 61},  {888, CellId::LabelBullets, 73},
    {2500, CellId::Label2500, 74},      {3000, CellId::Label3000, 61},
    {4000, CellId::Label4000, 67},      {5000, CellId::Label5000, 48},
    {6000, CellId::Label6000, 57},      {8000, CellId::Label8000, 66},
    {10000, CellId::Label10000, 79},    {12000, CellId::Label12000, 60},
    {12001, CellId::LabelSuperBat, 88}, {24000, CellId::Label24000, 87},
};

// A linear search that returns the first entry with that value, or null for values without a
// label.
const Label* findLabel(int32_t value) {
    for (const Label& l : kLabels)
        if (l.value == value) return &l;
    return nullptr;
}

} // namespace

// Takes the first free slot. A value without a label still floats but is never drawn.
void spawnScorePopup(float x, float y, int32_t value) {
    ScorePopup* p = nullptr;
    for (ScorePopup& s : g_scorePopups)
        if (!s.used) {
            p = &s;
            break;
        }
    if (!p) return;
    const Label* label = findLabel(value);
    // An unknown value is offset 20 if it is small and 0 if it is large.
    const float offset = label ? label->offset : value <= kSmallLabelLimit ? 20.0f : 0.0f;
    p->used = 1;
    p->x = x - offset;
    p->y = y;
    p->vy = randFloat(-0.7f, -0.3f);
    if (value <= kSmallLabelLimit) {
        p->vx = randFloat(-0.5f, 0.5f);
        const bool big = value == kExtraTimeLabel || value == kBulletsLabel;
        // The tilt opposes the drift: a vx of 0.5 gives an angle of -15.
        p->angle = big ? 0.0f : -p->vx * 30.0f;
        // Fade stays opaque while 1 or more. From 3 it falls below 1 after 18 frames and below the
        // 0.04 cut after 70.
        p->fade = big ? 10.0f : 3.0f;
    } else {
        // Large labels start 15 pixels higher than the point.
        p->y = y - 15.0f;
        p->fade = (value == 10000 || value == 12001 || value == 24000) ? 10.0f : 8.0f;
        p->angle = 0.0f;
        p->vx = 0.0f;
    }
    p->value = value;
}

void updateScorePopups() {
    for (ScorePopup& p : g_scorePopups) {
        if (!p.used) continue;
        p.x += p.vx;
        p.y += p.vy;
        p.fade *= kFadeFactor;
        // A slot freed this frame is still drawn once, with its last faint fade.
        if (p.fade < kGoneBelow) p.used = 0;
        if (const Label* label = findLabel(p.value))
            blitCell(label->cell, toDest(p.x), toDest(p.y), p.angle, 1.0f, std::min(p.fade, 1.0f));
    }
}
