// KSystem on the host build (no Windows): the message box goes to the
// installed handler, or to standard error, so that portable modules that
// report through it build and run natively.
#include "engine/system/KSystem.h"

#include <cstdio>

void KSystem::ShowMessageBox(const char* caption, const char* message) {
    if (s_messageBoxHandler) {
        s_messageBoxHandler(caption, message);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", message ? message : "");
}
