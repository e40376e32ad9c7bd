// What the game's window-message hook does with a message, as a pure
// decision: swallow the system commands that would disturb a game (screen
// saver, monitor power, task list, window menu, hot key), react to the window
// gaining or losing the focus, and let everything else go on.
#pragma once
#include <cstdint>

#include "game/screens/common/screenstate.h"

// Message numbers and codes the hook looks at (the values Windows gives them).
constexpr uint32_t kMsgActivate = 0x0006;
constexpr uint32_t kMsgSysCommand = 0x0112;
constexpr uint32_t kScScreenSave = 0xF140;
constexpr uint32_t kScMonitorPower = 0xF170;
constexpr uint32_t kScTaskList = 0xF130;
constexpr uint32_t kScKeyMenu = 0xF100;
constexpr uint32_t kScHotKey = 0xF150;
constexpr uint32_t kWaInactive = 0;
constexpr uint32_t kWaActive = 1;
constexpr uint32_t kWaClickActive = 2;

enum class HookAction {
    PassOn,          // nothing to do; the window handles the message
    Swallow,         // the window procedure returns at once
    Activated,       // update the game clock, hide the cursor
    Deactivated,     // show the cursor
    DeactivatedPlay, // show the cursor, then the pause overlay
};

// wParam is taken as an unsigned 64-bit value whatever its width on the
// platform. The activation state is its low word: a deactivation that also
// carries the minimised flag in the high word still pauses.
HookAction decideHookAction(uint32_t message, uint64_t wParam, GameScreen screen);

// The hook's result for an action: false only for a swallowed message.
inline bool hookResult(HookAction action) {
    return action != HookAction::Swallow;
}
