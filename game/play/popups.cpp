// The floating score labels: five slots, their label cells on the items
// sheet, movement and fading.
#include <algorithm>

#include "game/play/particles.h"
#include "game/play/random.h"
#include "game/play/sheets.h"

ScorePopup g_scorePopups[kPopupSlots];

namespace {

constexpr float kFadeFactor = 0.94f;
constexpr float kGoneBelow = 0.04f;
constexpr int32_t kSmallLabelLimit = 2000; // labels up to this drift and tilt
constexpr int32_t kExtraTimeLabel = 777;
constexpr int32_t kBulletsLabel = 888;

struct Label {
    int32_t value;
    Cell cell;
    float offset; // x offset at spawn
};

const Label kLabels[] = {
    {50, {558, 43, 598, 62}, 20},      {75, {558, 24, 598, 43}, 20},
    {125, {558, 5, 598, 24}, 20},      {250, {518, 62, 558, 81}, 20},
    {500, {518, 43, 558, 62}, 20},     {750, {518, 24, 558, 43}, 20},
    {1000, {518, 5, 558, 24}, 20},     {1250, {938, 157, 975, 174}, 20},
    {1500, {530, 85, 568, 104}, 20},   {2000, {773, 70, 813, 89}, 20},
    {777, {751, 969, 874, 992}, 61},   {888, {739, 996, 885, 1021}, 73},
    {2500, {786, 156, 932, 197}, 74},  {3000, {658, 152, 780, 198}, 61},
    {4000, {650, 200, 784, 240}, 67},  {5000, {662, 245, 772, 285}, 48},
    {6000, {754, 798, 869, 845}, 57},  {8000, {715, 531, 848, 578}, 66},
    {10000, {646, 290, 804, 341}, 79}, {12000, {879, 531, 1001, 577}, 60},
    {12001, {722, 856, 902, 906}, 88}, {24000, {724, 912, 900, 957}, 87},
};

const Label* findLabel(int32_t value) {
    for (const Label& l : kLabels)
        if (l.value == value) return &l;
    return nullptr;
}

} // namespace

void spawnScorePopup(float x, float y, int32_t value) {
    ScorePopup* p = nullptr;
    for (ScorePopup& s : g_scorePopups)
        if (!s.used) {
            p = &s;
            break;
        }
    if (!p) return;
    const Label* label = findLabel(value);
    const float offset = label ? label->offset : value <= kSmallLabelLimit ? 20.0f : 0.0f;
    p->used = 1;
    p->x = x - offset;
    p->y = y;
    p->vy = randFloat(-0.7f, -0.3f);
    if (value <= kSmallLabelLimit) {
        p->vx = randFloat(-0.5f, 0.5f);
        const bool big = value == kExtraTimeLabel || value == kBulletsLabel;
        p->angle = big ? 0.0f : -p->vx * 30.0f;
        p->fade = big ? 10.0f : 3.0f;
    } else {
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
        if (p.fade < kGoneBelow) p.used = 0;
        if (const Label* label = findLabel(p.value))
            blitCell(g_itemsPicture, label->cell, toDest(p.x), toDest(p.y), p.angle, 1.0f,
                     std::min(p.fade, 1.0f));
    }
}
