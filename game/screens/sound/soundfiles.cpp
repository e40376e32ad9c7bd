// The sound file table (see soundfiles.h).
#include "game/screens/sound/soundfiles.h"

// The table is indexed by SoundId, so its order must match the enum's values. The names carry no
// extension; each extension is added when the file is loaded.
const char* const g_sampleNames[kSoundCount] = {
    "\\data\\pang1",   "\\data\\pang2",    "\\data\\pang3",  "\\data\\pang4", "\\data\\pop",
    "\\data\\kvakk",   "\\data\\rabbit",   "\\data\\dust",   "\\data\\bat",   "\\data\\ufohit",
    "\\data\\key",     "\\data\\gameover", "\\data\\reload", "\\data\\bonus", "\\data\\combo",
    "\\data\\off",     "\\data\\bzz",      "\\data\\extra",  "\\data\\bomb",  "\\data\\bell",
    "\\data\\extra_a", "\\data\\tick",     "\\data\\end",    "\\data\\jippi", "\\data\\getready"};

// Indexed by kMenuSong and kGameSong.
const char* const g_songNames[kSongCount] = {"\\data\\song01", "\\data\\song02"};
