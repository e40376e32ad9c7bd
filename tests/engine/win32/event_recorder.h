// A message hook and an event callback that count their calls, keep the
// last event and answer as a test tells them.
#pragma once

#include "engine/KEvent.h"

struct Seen {
    int hookCalls = 0;
    int callbackCalls = 0;
    KEvent last = {};
    bool hookAnswer = true;
    bool callbackAnswer = true;
};
inline Seen g_seen;

inline bool recordingHook(KWindowHandle, unsigned int, KWParam, KLParam) {
    ++g_seen.hookCalls;
    return g_seen.hookAnswer;
}

inline bool recordingCallback(KEvent* event) {
    ++g_seen.callbackCalls;
    g_seen.last = *event;
    return g_seen.callbackAnswer;
}
