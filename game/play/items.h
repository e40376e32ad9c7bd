// The falling items: twelve spawners that drop one item each from above the
// window, and their falling and drawing. They share g_targets.
#pragma once
#include <cstdint>

// Deadlines on the game clock before which these items do not appear again.
extern uint32_t g_nextTargetingTime;
extern uint32_t g_nextBombTime;
extern uint32_t g_nextExtraTimeTime;
extern int32_t g_extraTimeCount; // extra-time items dropped in this game

void spawnLetterE();
void spawnLetterX();
void spawnLetterT();
void spawnLetterR();
void spawnLetterA();
void spawnDoubleScore();
void spawnQuadScore();
void spawnAmmoBox();
void spawnMachineGun();
void spawnTargeting();
void spawnBomb();
void spawnExtraTime();

// Moves every item one frame and draws it; items below the window are freed.
void updateFallingItems();
