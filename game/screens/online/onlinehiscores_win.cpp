// The online client over the engine's KWebFetch, and this machine's player
// identifier.
#include "game/screens/online/onlinehiscores.h"

#include <windows.h>

#include <lmcons.h>

#include "engine/web/KWebFetch.h"

namespace {

// The tick count at the start of the round, and whether one has started.
DWORD s_roundStart = 0;
bool s_inRound = false;

// What is left of the round's time; without a round, a whole download's.
uint32_t roundMsLeft() {
    return s_inRound ? KWebFetch::MsLeft(s_roundStart, kOnlineRoundMs) : KWebFetch::kDeadlineMs;
}

// One request on an object of its own, within what is left of the round;
// the reply is copied before the object (and with it the text) goes.
WebOutcome fetchGet(const char* url, std::string& body) {
    KWebFetch fetch;
    fetch.SetTimeLimit(roundMsLeft());
    const char* text = fetch.Download(url, true);
    if (text) {
        body.assign(text, fetch.GetSize());
        return WebOutcome::Reply;
    }
    return fetch.GetFailure() == KWebFetch::Failure::Unreachable ? WebOutcome::Unreachable
                                                                 : WebOutcome::NoReply;
}

} // namespace

const char* playerIdentifier() {
    static char id[kPlayerIdLength + 1] = {};
    if (!id[0]) {
        char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD computerSize = sizeof computer;
        if (!GetComputerNameA(computer, &computerSize)) computer[0] = 0;
        char user[UNLEN + 1] = {};
        DWORD userSize = sizeof user;
        if (!GetUserNameA(user, &userSize)) user[0] = 0;
        derivePlayerId(computer, user, id);
    }
    return id;
}

void startOnlineRound() {
    s_roundStart = GetTickCount();
    s_inRound = true;
}

WebOutcome downloadHiscores(int mode, int diff) {
    return downloadHiscoresWith(fetchGet, mode, diff);
}

bool submitHiscores() {
    return submitHiscoresWith(fetchGet, playerIdentifier());
}
