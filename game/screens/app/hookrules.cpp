// The message hook's decision table.
#include "game/screens/app/hookrules.h"

namespace {

bool isSwallowedCommand(uint64_t wParam) {
    // Only the low 32 bits are read, and their low four bits are masked off, so 0xF142 counts as
    // the screen saver.
    uint32_t command = static_cast<uint32_t>(wParam) & 0xFFF0u;
    return command == kScScreenSave || command == kScMonitorPower || command == kScTaskList ||
           command == kScKeyMenu || command == kScHotKey;
}

HookAction activationAction(uint64_t wParam, GameScreen screen) {
    // The high word is ignored: 0x10000, which is inactive with the minimised flag, still reads as
    // state 0.
    uint32_t state = static_cast<uint32_t>(wParam) & 0xFFFFu;
    if (state == kWaActive || state == kWaClickActive) return HookAction::Activated;
    if (state != kWaInactive) return HookAction::PassOn;
    // Only losing the focus while playing asks for the pause overlay.
    return screen == GameScreen::Playing ? HookAction::DeactivatedPlay : HookAction::Deactivated;
}

} // namespace

HookAction decideHookAction(uint32_t message, uint64_t wParam, GameScreen screen) {
    if (message == kMsgSysCommand) {
        return isSwallowedCommand(wParam) ? HookAction::Swallow : HookAction::PassOn;
    }
    if (message == kMsgActivate) return activationAction(wParam, screen);
    return HookAction::PassOn;
}
