// The program's own screens under Wine, drawn with the OpenGL pictures'
// blits gathered into one draw and each drawn at once: the frames must be
// the same to the bit. Runs from the build folder, beside the generated
// data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gl/KQuadListGL.h"
#include "engine/KScreen.h"
#include "engine/system/KControls.h"
#include "game/screens/app/startup.h"
#include "game/screens/common/screenstate.h"
#include "game/screens/help/help.h"
#include "game/screens/menu/difficulty.h"
#include "game/screens/prizes/prizes.h"
#include "tests/engine/gl/gl_pixels.h"

namespace {

struct Screen {
    const char* name;
    GameScreen screen;
    void (*enter)(GameScreen from);
    void (*frame)();
};

// The screen's first frame on a black frame, read before it is shown.
std::vector<uint8_t> firstFrame(const Screen& s, bool gathering) {
    KQuadListGL::SetGathering(gathering);
    g_screen = s.screen;
    s.enter(GameScreen::MainMenu);
    g_window->SetClearColor(0, 0, 0, 1);
    g_window->SetWorldView(0, 0, 0, 1, true);
    s.frame();
    std::vector<uint8_t> pixels = glpixels::Frame();
    g_window->FlipBackBuffer(false, true);
    KQuadListGL::SetGathering(true);
    return pixels;
}

// Pixels whose colour differs (the back buffer's alpha is not shown).
int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        n += std::memcmp(&a[i], &b[i], 3) != 0;
    return n;
}

class GatheredScreens : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { s_started = gameInit(GetModuleHandleW(nullptr)); }
    static void TearDownTestSuite() { gameShutdown(); }
    void SetUp() override { ASSERT_TRUE(s_started); }
    static bool s_started;
};
bool GatheredScreens::s_started = false;

// The prizes page draws runs of dark, half-transparent silhouettes with
// owned prizes in colour between them; the others draw zoomed buttons,
// text and panels. The pointer rests outside every button.
TEST_F(GatheredScreens, DrawTheSameFramesGatheredOrNot) {
    const Screen screens[] = {
        {"prizes", GameScreen::Prizes, enterPrizes, runPrizesScreen},
        {"difficulty", GameScreen::ChooseDifficulty, enterChooseDifficulty, runDifficultyScreen},
        {"help", GameScreen::Help, enterHelp, runHelpScreen},
    };
    KControls::SetMousePosition(300, 10);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const std::vector<uint8_t> atOnce = firstFrame(s, false);
        const std::vector<uint8_t> gathered = firstFrame(s, true);
        // The first frame must not depend on time or chance, or the
        // comparison says nothing.
        ASSERT_EQ(differing(atOnce, firstFrame(s, false)), 0);
        EXPECT_EQ(differing(atOnce, gathered), 0);
    }
}

} // namespace
