// Sound and music: the thin layer between the game and the project's audio
// library (platform/qaudio.h). Starts the library, loads the samples, plays a
// sample on a fresh channel under a per-period start limit, creates and
// stops the looping songs, pauses and resumes all output. The player's sound
// and music switches are tested by the game's starts (playsound.h), never by
// this layer.
#pragma once
#include <cstdint>

#include "game/screens/sound/soundfiles.h"

// Sample-start limit: at most this many starts per period of the game clock.
constexpr int kSoundStartsPerPeriod = 11;
constexpr uint32_t kSoundPeriodMs = 12;
constexpr int kVolumeTableSize = 256;
constexpr int kPlaylistBufferSize = 1048576;
constexpr int kPlaylistMaxLines = 10000;
constexpr int kPlaylistLineBuffer = 1024;
constexpr int kExclusiveRingSize = 5;
constexpr int kColumnCount = 320;
constexpr int kRowCount = 480;

extern uint32_t g_samples[kSoundCount]; // sample handles; 0 = not loaded
extern uint32_t g_menuMusic;            // menu song stream; 0 = none playing
extern uint32_t g_gameMusic;            // game song stream; 0 = none playing
extern uint32_t g_menuMusicChannel;     // passed to playMusic, never read
extern uint32_t g_gameMusicChannel;
extern bool g_audioOk;     // the library was started by initAudio
extern bool g_audioPaused; // set by pauseAudio, cleared by resumeAudio
extern uint32_t g_soundPeriodEnd;
extern int32_t g_soundsThisPeriod;
extern int32_t g_volumeTable[kVolumeTableSize];
extern int32_t g_altVolumeTable[kVolumeTableSize];
extern float g_columnFactors[kColumnCount];
extern int32_t g_rowLevels[kRowCount];
extern char* g_playlistText;
extern int32_t g_playlistSize;
extern char* g_playlistLines[kPlaylistMaxLines];
extern int32_t g_playlistLineCount;
extern uint32_t g_playlistStream;
extern int32_t g_songLengthMs;
extern uint32_t g_songEndTime;
extern int32_t g_gameSongCount;
extern int32_t g_userSongCount;

// Starts the library on the default device at 44100 Hz for the given window
// (the start-up passes the game window's handle). True only when this call
// started it.
bool initAudio(void* windowHandle);
void freeAudio();

// Loads "<program folder><name>" trying .wav, .mp3, .ogg in that order.
uint32_t loadSample(const char* name, int maxPlaybacks);
void buildVolumeTable(int level);
void buildAltVolumeTable(int level);

// Renews the sample-start period when g_now has passed its end (called at
// the top of every frame).
void renewSoundPeriod();

// Plays a sample on a new channel. frequency -1 keeps the sample's rate,
// volumeIndex -1 the default volume; pan -1 left .. 1 right. The fifth
// argument is unused (callers pass 255).
void playSample(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
void playSampleCopy(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
void playSampleQuiet(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
void playSampleAltVolume(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
void playSampleWithSlide(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth,
                         int attribute, float value, uint32_t timeMs);
// slots: one remembered channel (ringIndex null) or a ring of 5 channels.
void playSampleExclusive(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth,
                         uint32_t* slots, int* ringIndex);

// Creates and starts a song stream: name + ".mp3", then name + ".ogg".
// Returns the playing stream, or 0 when neither plays.
uint32_t playMusic(const char* name, uint32_t* channelVariable, bool loop);
// Stops a song, frees its stream and clears the handle (what every caller
// does when it stops a song).
void stopMusic(uint32_t* stream);

void stopChannel(uint32_t handle);
void stopChannelCopy(uint32_t handle);
bool freeStream(uint32_t handle);
void playChannel(uint32_t handle, bool restart);
void channelStartedHook();
void stopAndClearChannel(uint32_t* handle);
void stopAndClearChannelCopy(uint32_t* handle);
bool isChannelActive(const uint32_t* handle);
int32_t getChannelLength(uint32_t handle);

void pauseAudio();
void resumeAudio();
void restartAudioOutput();
void pauseAudioRaw();
void resumeAudioRaw();
// Lets the library mix ahead now (the message hook calls it after pausing).
void updateAudio(uint32_t ms);
// Frees one loaded sample; true when freed (the shutdown frees slots 0-18).
bool freeSample(uint32_t sample);

void fillLineTables();

// Play-list feature: "playlist.m3u" in the program folder, one path a line.
void loadPlaylist();
void freePlaylist();
int indexPlaylist();
void playRandomSong();
int countGameSongs();
int countUserSongs();

void emptyAudioFunction1();
void emptyAudioFunction2();
void emptyAudioFunction3();
void emptyAudioFunction4();
void emptyAudioFunction5();
void callEmptyAudioFunction();
