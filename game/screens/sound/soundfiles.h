// The sound files: the 25 sample slots with the file each loads and the two
// songs. The game loads them and the data generator writes them, both from
// this table. Portable and free of the audio library.
#pragma once

// Sample slots of g_samples, one per file "\data\<name>" (.wav, .mp3 or .ogg).
enum class SoundId : int {
    Pang1 = 0, // a shot (slots 0-3 chosen at random), a name-entry key
    Pang2 = 1,
    Pang3 = 2,
    Pang4 = 3,
    Pop = 4,       // balloon hit
    Kvakk = 5,     // duck hit
    Rabbit = 6,    // rabbit hit
    Dust = 7,      // tumbleweed hit
    Bat = 8,       // bat hit
    UfoHit = 9,    // UFO hit
    Key = 10,      // the click of every button and screen change
    GameOver = 11, // bullets or time run out
    Reload = 12,   // ammunition box hit
    Bonus = 13,    // multiplier, machine gun, targeting items
    Combo = 14,    // triples, super bonuses, triple combos
    Off = 15,      // a target left the screen
    Bzz = 16,      // menu background lights
    Extra = 17,    // extra bullets awarded
    Bomb = 18,     // bomb item
    Bell = 19,     // extra-time item
    ExtraA = 20,   // a letter of EXTRA collected
    Tick = 21,     // loaded, never played
    End = 22,      // game-over screen
    Jippi = 23,    // statistics screen, when a prize was won
    GetReady = 24, // get-ready screen
};
constexpr int kSoundCount = 25;

// File name of each slot, "\data\pang1" and so on, without extension.
extern const char* const g_sampleNames[kSoundCount];

// The songs, without extension (the player tries ".mp3", then ".ogg"): the
// menu song plays from start-up until a game starts, the game song from the
// end of the get-ready banner until the return to the menu.
constexpr int kSongCount = 2;
extern const char* const g_songNames[kSongCount];
constexpr int kMenuSong = 0;
constexpr int kGameSong = 1;
