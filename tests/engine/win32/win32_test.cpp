// The window layer under Wine: centred and child windows of the asked
// client size, the hook and callback in front of a window's own handling,
// the two rules for activation events, and the screenshot keys with and
// without F12. (The OpenGL window's tests exercise the rest through a real
// window: translation of every message, pacing, the background wait.)
#include "engine/win32/KWin32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/gl/KScreenGL.h"
#include "engine/system/KControls.h"
#include "engine/system/KSystem.h"
#include "tests/engine/system/send_key.h"
#include "tests/engine/win32/event_recorder.h"

namespace {

// The class name registered once for the whole suite; every window in these tests is made from it,
// and the second-registration test relies on SetUpTestSuite having run first.
const char kClass[] = "window layer test";

// Hands every message to DefWindowProcA, so the test windows have only default behaviour.
LRESULT CALLBACK plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The fixture's only job is the one-time class registration that all Win32Test tests share.
class Win32Test : public ::testing::Test {
  protected:
    // Runs once before the first Win32Test test; its result is not checked here, because the next
    // test reads back the registered class instead.
    static void SetUpTestSuite() {
        KWin32::RegisterWindowClass(kClass, plainProcedure, BLACK_BRUSH);
    }
};

// A repeat registration under the same name must return false and leave the first class as it was:
// double-click messages on and no class cursor.
TEST_F(Win32Test, ASecondRegistrationOfTheClassFails) {
    EXPECT_FALSE(KWin32::RegisterWindowClass(kClass, plainProcedure, BLACK_BRUSH));
    WNDCLASSA registered = {};
    // GetClassInfoA looks the class up under GetModuleHandleA(nullptr), so the registration must
    // have been made against the executable's own instance.
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kClass, &registered));
    EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), registered.style);
    EXPECT_EQ(nullptr, registered.hCursor);
}

// The 320 by 480 asked for is the client area; the outer rectangle, with whatever frame the style
// adds, is what must be centred.
TEST_F(Win32Test, CentredWindowHasTheAskedClientArea) {
    const DWORD style = KWin32::kWindowedStyle;
    HWND window = KWin32::CreateCentredWindow(kClass, "centred", style, 320, 480);
    ASSERT_NE(nullptr, window);
    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(320, client.right - client.left);
    EXPECT_EQ(480, client.bottom - client.top);
    const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    // Centring uses integer division: a 1024-pixel-wide screen and a 336-pixel outer width put the
    // left edge at (1024 - 336) / 2 = 344.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2, outer.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2, outer.top);

    // For the child, the 100 by 50 is checked against GetWindowRect, the whole window rather than
    // its client area.
    HWND child = KWin32::CreateChildWindow(kClass, "child", window, 100, 50);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(window, GetParent(child));
    const DWORD childStyle = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
    // The mask keeps only the top four style bits, so other style bits the layer sets do not
    // affect the check.
    EXPECT_EQ(0xD0000000u, childStyle & 0xF0000000u); // pop-up, child, visible
    RECT childRect;
    GetWindowRect(child, &childRect);
    EXPECT_EQ(100, childRect.right - childRect.left);
    EXPECT_EQ(50, childRect.bottom - childRect.top);

    // The pointer stored by Attach belongs to that one window: the child, created under it,
    // reports null.
    int object = 0;
    KWin32::Attach(window, &object);
    EXPECT_EQ(&object, KWin32::Attached(window));
    EXPECT_EQ(nullptr, KWin32::Attached(child));
    // Destroying the parent also destroys its child, so this one call removes both windows.
    DestroyWindow(window);
}

// ---- the hook and the callback ----------------------------------------------------

TEST(Win32Events, HookFirstThenCallbackEitherMaySwallow) {
    // Per case: the hook's answer, the callback's answer, the expected number of callback calls
    // and OfferToGame's expected result; a false hook answer keeps the callback from running,
    // while a false callback answer still counts its one call.
    const struct {
        bool hookAnswer, callbackAnswer;
        int callbacks;
        bool passed;
    } cases[] = {{true, true, 1, true}, {false, true, 0, false}, {true, false, 1, false}};
    for (const auto& c : cases) {
        // Resetting per case keeps the call counts from adding up across cases.
        g_seen = Seen();
        g_seen.hookAnswer = c.hookAnswer;
        g_seen.callbackAnswer = c.callbackAnswer;
        EXPECT_EQ(c.passed, KWin32::OfferToGame(recordingHook, recordingCallback, nullptr, WM_CHAR,
                                                'q', 0, KWin32::Activation::AnyNonZero));
        EXPECT_EQ(1, g_seen.hookCalls);
        EXPECT_EQ(c.callbacks, g_seen.callbackCalls);
    }
    // With neither hook nor callback the message still yields true; with only a callback, the
    // callback alone decides, and the recorded event carries the character 'q' and lParam 7
    // unchanged.
    g_seen = Seen();
    EXPECT_TRUE(KWin32::OfferToGame(nullptr, nullptr, nullptr, WM_CLOSE, 0, 0,
                                    KWin32::Activation::AnyNonZero));
    EXPECT_TRUE(KWin32::OfferToGame(nullptr, recordingCallback, nullptr, WM_CHAR, 'q', 7,
                                    KWin32::Activation::AnyNonZero));
    EXPECT_EQ(static_cast<uint32_t>(KEventType::Character), g_seen.last.type);
    EXPECT_EQ('q', g_seen.last.character);
    EXPECT_EQ(7u, g_seen.last.lParam);
}

// AnyNonZero takes any non-zero WM_ACTIVATE wParam as activation; ActiveOrClick, by this table,
// needs wParam to be exactly WA_ACTIVE or WA_CLICKACTIVE, so the minimised flag in the high word
// turns the event into None.
TEST(Win32Events, ActivationRules) {
    const uint32_t activated = static_cast<uint32_t>(KEventType::Activated);
    const uint32_t deactivated = static_cast<uint32_t>(KEventType::Deactivated);
    const uint32_t none = static_cast<uint32_t>(KEventType::None);
    // MAKEWPARAM(WA_ACTIVE, 1) is 0x00010001: non-zero, yet equal to neither WA_ACTIVE (1) nor
    // WA_CLICKACTIVE (2).
    const WPARAM minimisedAndActive = MAKEWPARAM(WA_ACTIVE, 1);
    const struct {
        UINT message;
        WPARAM wParam;
        KWin32::Activation rule;
        uint32_t type;
    } cases[] = {
        {WM_ACTIVATE, WA_INACTIVE, KWin32::Activation::AnyNonZero, deactivated},
        {WM_ACTIVATE, WA_CLICKACTIVE, KWin32::Activation::AnyNonZero, activated},
        {WM_ACTIVATE, minimisedAndActive, KWin32::Activation::AnyNonZero, activated},
        {WM_ACTIVATE, WA_INACTIVE, KWin32::Activation::ActiveOrClick, deactivated},
        {WM_ACTIVATE, WA_ACTIVE, KWin32::Activation::ActiveOrClick, activated},
        {WM_ACTIVATE, WA_CLICKACTIVE, KWin32::Activation::ActiveOrClick, activated},
        {WM_ACTIVATE, minimisedAndActive, KWin32::Activation::ActiveOrClick, none},
        {WM_ACTIVATEAPP, 5, KWin32::Activation::ActiveOrClick, activated},
        {WM_ACTIVATEAPP, 0, KWin32::Activation::ActiveOrClick, deactivated},
    };
    for (const auto& c : cases) {
        // The checks on type and keyId hold only if DescribeMessage writes both in every case, the
        // None case included.
        KEvent event;
        KWin32::DescribeMessage(&event, c.message, c.wParam, 0, c.rule);
        EXPECT_EQ(c.type, event.type) << "message " << c.message << " wParam " << c.wParam
                                      << " rule " << static_cast<int>(c.rule);
        EXPECT_EQ(static_cast<uint32_t>(KKeyId::None), event.keyId);
    }
}

// ---- the blocking message loops -------------------------------------------------------

UINT g_seen = 0;
// Kills its own timer by id so it fires just once, then sets g_seen, the flag the loop below waits
// on.
void CALLBACK noteTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_seen = WM_TIMER;
}

// A message is waited for and handled; the quit message ends a loop and
// stays queued for the program's own loop, with its code.
TEST(Win32Messages, NextMessageIsHandledTheQuitMessageEndsTheLoop) {
    g_seen = 0;
    // With no window and id 0, SetTimer makes a fresh id, and that id reaches noteTimer.
    SetTimer(nullptr, 0, 10, noteTimer);
    // The cap of 100 handled messages makes a timer that never fires fail the test instead of
    // looping on forever.
    for (int handled = 0; g_seen == 0 && handled < 100; handled++) // other windows' messages first
        EXPECT_TRUE(KWin32::DispatchNextMessage());
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), g_seen);
    PostQuitMessage(7);
    // The loop must report false on the quit message, yet leave it retrievable with its exit code
    // 7.
    EXPECT_FALSE(KWin32::DispatchNextMessage());
    MSG message;
    // PM_REMOVE also takes the quit message away, so it cannot end a later test's loop.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

// ---- the screenshot keys ----------------------------------------------------------

// A window that only records what it was asked to save.
class RecordingScreen : public KScreenGL {
  public:
    // Records its arguments instead of reading pixels, and returns true so the screenshot counts
    // as saved.
    bool SaveBackBuffer(const char* path, KScreenshotFormat format, int width,
                        int height) override {
        ++saves;
        lastPath = path;
        lastFormat = format;
        lastWidth = width;
        lastHeight = height;
        return true;
    }
    // The call count and the last arguments, for the screenshot test; -1 marks a size never
    // passed.
    int saves = 0;
    std::string lastPath;
    KScreenshotFormat lastFormat = KScreenshotFormat::Bmp;
    int lastWidth = -1, lastHeight = -1;
};

// Holds Left Shift and `key` while the keys are tested; lets both go from
// another thread (the screenshot waits for them without handling messages).
bool pressDuring(WORD key, bool withF12, RecordingScreen* screen, uint32_t* counter, char* name,
                 size_t nameSize) {
    // The 120 ms delay gives TakeScreenshotOnKeys time to see both keys held; the join before
    // returning makes every later press start from released keys.
    sendKey(key, true);
    sendKey(VK_LSHIFT, true);
    std::thread releaser([key] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        sendKey(key, false);
        sendKey(VK_LSHIFT, false);
    });
    const bool taken = KWin32::TakeScreenshotOnKeys(screen, withF12, counter, name, nameSize);
    releaser.join();
    return taken;
}

// The counter starts at 4: no keys give nothing, F12 alone is ignored unless withF12 is set, F12
// with it gives number 5, and Print Screen gives 6 even with withF12 off.
TEST(Win32Screenshot, ShiftWithPrintScreenOrWithF12WhereAsked) {
    RecordingScreen screen;
    uint32_t counter = 4;
    char name[32] = "";
    // With no key held the call returns false at once and leaves the counter and name untouched.
    EXPECT_FALSE(KWin32::TakeScreenshotOnKeys(&screen, true, &counter, name, sizeof(name)));

    EXPECT_FALSE(pressDuring(VK_F12, false, &screen, &counter, name, sizeof(name)));
    EXPECT_EQ(0, screen.saves);
    EXPECT_EQ(4u, counter);

    // The counter goes up before the name is built: 4 becomes 5, and the file is screenshot5.tga
    // under MakeFilePath.
    EXPECT_TRUE(pressDuring(VK_F12, true, &screen, &counter, name, sizeof(name)));
    EXPECT_EQ(5u, counter);
    EXPECT_STREQ("screenshot5.tga", name);
    EXPECT_EQ(1, screen.saves);
    EXPECT_EQ(std::string(KSystem::MakeFilePath("screenshot5.tga")), screen.lastPath);
    EXPECT_EQ(KScreenshotFormat::Tga, screen.lastFormat);
    // Both sizes reach SaveBackBuffer as 0.
    EXPECT_EQ(0, screen.lastWidth);
    EXPECT_EQ(0, screen.lastHeight);

    EXPECT_TRUE(pressDuring(VK_SNAPSHOT, false, &screen, &counter, name, sizeof(name)));
    EXPECT_STREQ("screenshot6.tga", name);
    EXPECT_EQ(2, screen.saves);
    EXPECT_FALSE(KControls::IsKeyDown(KKeyId::LeftShift)); // it waited for the release
}

} // namespace
