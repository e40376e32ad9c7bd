// Input and system services under Wine: keys read through the key table
// (keys pressed with SendInput), the mouse in client and screen coordinates,
// the cursor's display count, the program folder and the busy wait.
#include "engine/system/KControls.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/system/KSystem.h"
#include "tests/engine/system/send_key.h"

namespace {

// Keeps KControls' window as it found it.
class InputTest : public ::testing::Test {
  protected:
    // Tests overwrite the static window and the full-screen flag; the window is saved here, and
    // TearDown puts it back and clears the flag.
    void SetUp() override { savedWindow = KControls::s_window; }
    void TearDown() override {
        KControls::s_window = savedWindow;
        KControls::s_fullscreen = 0;
    }
    // The window KControls held before the test.
    HWND savedWindow = nullptr;
};

// sendKey injects real key events, so IsKeyDown is read through the key table from the system's
// key state; W, never pressed, must stay up.
TEST_F(InputTest, KeyDownThroughTheTable) {
    sendKey('Q', true);
    EXPECT_TRUE(KControls::IsKeyDown(KKeyId::Q));
    EXPECT_FALSE(KControls::IsKeyDown(KKeyId::W));
    sendKey('Q', false);
    EXPECT_FALSE(KControls::IsKeyDown(KKeyId::Q));
    KControls::WaitKeyUp(KKeyId::Q); // up already: returns at once
}

// Ids past the table's rows, up to the largest 32-bit value, match no key: IsKeyDown reports false
// and WaitKeyUp returns without blocking.
TEST_F(InputTest, IdsOutsideTheTableAreNeverDown) {
    const uint32_t outside[] = {100, 101, 1000, 0xFFFFFFFFu};
    for (uint32_t id : outside) {
        EXPECT_FALSE(KControls::IsKeyDown(static_cast<KKeyId>(id))) << id;
        KControls::WaitKeyUp(static_cast<KKeyId>(id)); // must not hang or read past the table
    }
}

// E stays down until the helper thread releases it after 150 ms, so WaitKeyUp must block that
// long; only 100 ms is asserted, to leave room for tick granularity.
TEST_F(InputTest, WaitKeyUpReturnsWhenTheKeyIsReleased) {
    sendKey('E', true);
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sendKey('E', false);
    });
    const DWORD start = GetTickCount();
    KControls::WaitKeyUp(KKeyId::E);
    EXPECT_GE(GetTickCount() - start, 100u);
    releaser.join();
}

// A screen cursor position and the position GetMouseX/Y must report relative to the client area at
// (100, 100).
struct MouseCase {
    int cursorX, cursorY;
    int expectedX, expectedY;
};

// A pop-up window whose client area starts at screen (100, 100).
HWND makeWindowAt100() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "input test window";
    RegisterClassA(&windowClass);
    // WS_POPUP has no frame or caption, so the client area's origin is the window's own position
    // (100, 100).
    return CreateWindowExA(0, "input test window", "", WS_POPUP, 100, 100, 200, 200, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_F(InputTest, MouseInClientOrScreenCoordinates) {
    HWND window = makeWindowAt100();
    ASSERT_TRUE(window);
    // Client coordinates are the cursor minus (100, 100): (150, 130) gives (50, 30), and (40,
    // 120), left of the window, gives (-60, 20), so positions outside the client area are not
    // clamped.
    const MouseCase cases[] = {{150, 130, 50, 30}, {40, 120, -60, 20}, {100, 100, 0, 0}};
    for (const MouseCase& c : cases) {
        SetCursorPos(c.cursorX, c.cursorY);
        KControls::s_window = window;
        KControls::s_fullscreen = 0;
        EXPECT_EQ(c.expectedX, KControls::GetMouseX());
        EXPECT_EQ(c.expectedY, KControls::GetMouseY());
        KControls::s_fullscreen = 1; // full screen: screen coordinates
        EXPECT_EQ(c.cursorX, KControls::GetMouseX());
        KControls::s_fullscreen = 0;
        KControls::s_window = nullptr; // no window yet: screen coordinates
        EXPECT_EQ(c.cursorX, KControls::GetMouseX());
        EXPECT_EQ(c.cursorY, KControls::GetMouseY());
    }
    KControls::s_window = window;
    // SetMousePosition takes client coordinates, so (10, 20) must land at screen (110, 120).
    KControls::SetMousePosition(10, 20);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(110, cursor.x);
    EXPECT_EQ(120, cursor.y);
    DestroyWindow(window);
}

// The system's display count, read without changing it.
int cursorCount() {
    // ShowCursor returns the new count, so one show minus 1 is the count before it, and the
    // following hide restores that count.
    const int count = ::ShowCursor(TRUE) - 1;
    ::ShowCursor(FALSE);
    return count;
}

// After two hides the count must be below zero, and one KControls::ShowCursor must bring it to
// exactly 0, however deep the hides went.
TEST_F(InputTest, CursorShownAfterTwoHidesAndOneShow) {
    KControls::HideCursor();
    KControls::HideCursor();
    EXPECT_LT(cursorCount(), 0);
    KControls::ShowCursor();
    EXPECT_EQ(0, cursorCount());
}

// After InitKeyboard the generic shift code must map to no id while the left-shift code maps to
// LeftShift, so the two shift keys stay apart.
TEST_F(InputTest, NtSystemKeepsLeftAndRightShift) {
    KControls::InitKeyboard(KControls::s_window);
    EXPECT_EQ(KKeyId::None, KControls::KeyIdFromVirtualKey(VK_SHIFT));
    EXPECT_EQ(KKeyId::LeftShift, KControls::KeyIdFromVirtualKey(VK_LSHIFT));
}

// No joystick is attached where the tests run (winmm finds none at either
// id), and ids other than 0 and 1 are none: nothing can be captured, and
// every query answers the centre or false.
TEST_F(InputTest, JoysticksThatAreNotThereAnswerCentre) {
    // winmm is asked directly for both stick ids, so the engine answers checked below are those
    // for absent sticks.
    for (UINT stick : {JOYSTICKID1, JOYSTICKID2}) {
        JOYINFOEX info = {};
        info.dwSize = sizeof(info);
        info.dwFlags = JOY_RETURNALL;
        ASSERT_NE(JOYERR_NOERROR, joyGetPosEx(stick, &info)) << "a joystick is attached";
    }
    // 2 and -1 lie outside the two stick ids and must be answered like absent sticks.
    const int8_t ids[] = {0, 1, 2, -1};
    for (int8_t id : ids) {
        EXPECT_FALSE(KControls::CaptureJoystick(id)) << int(id);
        KControls::ReleaseJoystick(id);
        EXPECT_EQ(KControls::kJoystickCentre, KControls::GetJoystickHorizontal(id, false));
        EXPECT_EQ(KControls::kJoystickCentre, KControls::GetJoystickVertical(id, true));
        EXPECT_EQ(KControls::kJoystickCentre, KControls::GetJoystickPov(id));
        EXPECT_FALSE(KControls::IsJoystickLeft(id));
        // Even with every button bit set, no button may be reported down.
        EXPECT_FALSE(KControls::IsJoystickButtonDown(id, 0xFFFFFFFFu));
    }
}

// ---- system services ---------------------------------------------------------------

TEST(SystemWin, ProgramFolderIsTheModulesFolder) {
    // The expected folder is the module's full path cut at its last backslash.
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof(module));
    *std::strrchr(module, '\\') = '\0';
    KSystem::Init();
    EXPECT_STREQ(module, KSystem::GetExeFolder());
    // MakeFilePath drops the leading slash, joins with a backslash and turns the other slashes
    // into backslashes.
    EXPECT_EQ(std::string(module) + "\\data\\items.png", KSystem::MakeFilePath("/data/items.png"));
}

TEST(SystemWin, DocumentsFolderExists) {
    const char* folder = KSystem::GetDocumentsFolder();
    // INVALID_FILE_ATTRIBUTES means the path does not exist; the folder must exist and be a
    // directory.
    const DWORD attributes = GetFileAttributesA(folder);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes) << folder;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Wait(0, false) must return at once, and Wait(25, true) must let at least 25 ms pass on ClockNow,
// not just on the system clock.
TEST(SystemWin, WaitIsBusyAndCountsOnTheEngineClock) {
    const uint32_t start = KSystem::ClockNow();
    KSystem::Wait(0, false);
    EXPECT_LT(KSystem::ClockNow() - start, 50u); // at once, give or take the scheduler
    const uint32_t before = KSystem::ClockNow();
    KSystem::Wait(25, true);
    EXPECT_GE(KSystem::ClockNow() - before, 25u);
}

// ClockResync after a 400 ms sleep drops that gap from the engine clock, so only the 30 ms after
// it counts: passed must fall between 25 and 300, well under the 430 ms of real time.
TEST(SystemWin, ClockResyncDropsTheGap) {
    const uint32_t start = KSystem::ClockNow();
    Sleep(400);
    KSystem::ClockResync();
    Sleep(30);
    const uint32_t passed = KSystem::ClockNow() - start;
    EXPECT_GE(passed, 25u);
    EXPECT_LT(passed, 300u);
}

// The pattern is the module's own file, so exactly one entry, a file, reaches the callback, which
// counts its calls in user.
TEST(SystemWin, ListFolderStopsWhenTheCallbackSaysSo) {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof(module));
    int calls = 0;
    KSystem::ListFolder(
        module,
        [](const char*, bool isFolder, void* user) {
            ++*static_cast<int*>(user);
            return !isFolder;
        },
        &calls);
    EXPECT_EQ(1, calls);
    KSystem::ListFolder(
        "C:\\no such folder\\*", [](const char*, bool, void*) { return true; }, &calls);
    KSystem::ListFolder(nullptr, nullptr, nullptr);
    EXPECT_EQ(1, calls);
}

// The name must be a language and a region joined by '_', with the region equal to the language in
// capitals, e.g. "fr_FR".
TEST(SystemWin, LocaleNameIsLanguageAndCapitals) {
    const std::string name = KSystem::GetLocaleName();
    const size_t bar = name.find('_');
    ASSERT_NE(std::string::npos, bar) << name;
    std::string upper = name.substr(0, bar);
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper, name.substr(bar + 1));
}

} // namespace
