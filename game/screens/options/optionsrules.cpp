// The options screen's rules: the bands and what a press on each does.
#include "game/screens/options/options.h"

#include "game/screens/common/screenstate.h"
#include "game/screens/common/screentable.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/playsound.h"

namespace {

// Songs follow the music switch at once: off stops both, on starts the menu
// song from its beginning (a game song never plays on from here).
void applyMusicSwitch() {
    stopGameSong();
    stopMenuSong();
    if (optionOn(g_options.music)) startMenuSong();
}

// After a switch was turned over and took effect.
void switchTurned() {
    saveOptions();
    playSound(SoundId::Key);
    g_screenFrames = 0;
}

} // namespace

OptionsBand optionsBandAt(int32_t y) {
    if (y > 130 && y < 184) return OptionsBand::Sound;
    if (y > 200 && y < 254) return OptionsBand::Music;
    if (y > 270 && y < 324) return OptionsBand::Effects;
    if (y > 378 || y < 120) return OptionsBand::Menu;
    return OptionsBand::None;
}

void optionsStep(const PointerInput& in) {
    if (in.down && g_screenFrames > kOptionsInputGuard) {
        switch (optionsBandAt(in.y)) {
        case OptionsBand::Sound:
            toggleOption(g_options.sound);
            switchTurned();
            break;
        case OptionsBand::Music:
            toggleOption(g_options.music);
            applyMusicSwitch();
            switchTurned();
            break;
        case OptionsBand::Effects:
            toggleOption(g_options.effects);
            switchTurned();
            break;
        case OptionsBand::Menu:
            enterScreen(GameScreen::MainMenu);
            playSound(SoundId::Key);
            break;
        case OptionsBand::None:
            break;
        }
    }
    g_screenFrames += 1;
}
