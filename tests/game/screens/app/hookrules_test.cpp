// The message hook's decision table.
#include "game/screens/app/hookrules.h"

#include <gtest/gtest.h>

namespace {

// The command's low four bits are ignored, so 0xF10F counts as 0xF100. hookResult is false only
// for a swallowed message, so the other commands reach the window.
TEST(HookRules, SystemCommands) {
    struct Case {
        uint64_t wParam;
        HookAction action;
    };
    const Case cases[] = {
        {0xF140, HookAction::Swallow}, // screen saver
        {0xF170, HookAction::Swallow}, // monitor power
        {0xF130, HookAction::Swallow}, // task list
        {0xF100, HookAction::Swallow}, // window menu (Alt)
        {0xF150, HookAction::Swallow}, // hot key
        {0xF10F, HookAction::Swallow}, // low four bits are ignored
        {0xF060, HookAction::PassOn},  // close
        {0xF020, HookAction::PassOn},  // minimise
        {0xF120, HookAction::PassOn},  // restore
    };
    for (const Case& c : cases) {
        HookAction a = decideHookAction(kMsgSysCommand, c.wParam, GameScreen::Playing);
        EXPECT_EQ(a, c.action) << std::hex << c.wParam;
        EXPECT_EQ(hookResult(a), c.action != HookAction::Swallow);
    }
}

// Only the low word is read: 1 and 2 mean activation, 0 means deactivation, and 3 is passed on.
// Deactivation while Playing gives DeactivatedPlay and on any other screen gives Deactivated.
// hookResult is true for every activation message.
TEST(HookRules, ActivationUsesTheLowWord) {
    struct Case {
        uint64_t wParam;
        GameScreen screen;
        HookAction action;
    };
    const Case cases[] = {
        {1, GameScreen::MainMenu, HookAction::Activated},
        {2, GameScreen::Playing, HookAction::Activated},
        {0x00010001, GameScreen::Playing, HookAction::Activated},
        {0, GameScreen::Playing, HookAction::DeactivatedPlay},
        // Minimised flag in the high word: still a deactivation that pauses.
        {0x00010000, GameScreen::Playing, HookAction::DeactivatedPlay},
        {0, GameScreen::MainMenu, HookAction::Deactivated},
        {0, GameScreen::Paused, HookAction::Deactivated},
        {0x00010000, GameScreen::GameOver, HookAction::Deactivated},
        {3, GameScreen::Playing, HookAction::PassOn},
    };
    for (const Case& c : cases) {
        HookAction a = decideHookAction(kMsgActivate, c.wParam, c.screen);
        EXPECT_EQ(a, c.action) << std::hex << c.wParam;
        EXPECT_TRUE(hookResult(a));
    }
}

// Messages other than the system command and activation pass on whatever their parameters.
TEST(HookRules, OtherMessagesPassOn) {
    for (uint32_t message : {0x0001u, 0x0010u, 0x0200u, 0x0201u, 0x001Cu}) {
        EXPECT_EQ(decideHookAction(message, 0, GameScreen::Playing), HookAction::PassOn);
    }
}

} // namespace
