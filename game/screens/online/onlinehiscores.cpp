// The online tables and the rules of a download and a submission, over any
// web transport.
#include "game/screens/online/onlinehiscores.h"

#include <cstring>

// Both tables start zeroed, and clearOnlineHiscores returns them to that state.
HiscoreEntry g_onlineHiscores[kHiscoreLists][kHiscoreRows] = {};
HiscoreEntry g_onlineTimeHiscores[kHiscoreRows] = {};
bool g_allTimeView = true;

namespace {

// The local lists in the order they are sent, with their (diff, mode).
struct SubmittedList {
    const HiscoreEntry* rows;
    int diff;
    int mode;
};

} // namespace

void clearOnlineHiscores() {
    std::memset(g_onlineHiscores, 0, sizeof g_onlineHiscores);
    std::memset(g_onlineTimeHiscores, 0, sizeof g_onlineTimeHiscores);
}

WebOutcome downloadHiscoresWith(WebGet get, int mode, int diff) {
    // Only mode 0 checks diff. Any other mode fills the time-trial table and ignores diff.
    if (mode == 0 && (diff < 0 || diff >= kHiscoreLists)) return WebOutcome::NoReply;
    HiscoreEntry* table = mode == 0 ? g_onlineHiscores[diff] : g_onlineTimeHiscores;
    char url[kRequestSize];
    // An address that does not fit yields NoReply without any request being sent.
    if (!formatListRequest(url, sizeof url, mode, diff, g_allTimeView)) return WebOutcome::NoReply;
    std::string body;
    const WebOutcome got = get(url, body);
    // NoReply and Unreachable from the transport are passed on unchanged.
    if (got != WebOutcome::Reply) return got;
    // The parser writes rows only when the list ended with its '@'. A reply without it leaves the
    // table untouched and counts as NoReply.
    return parseHiscoreReply(body.data(), body.size(), table).whole ? got : WebOutcome::NoReply;
}

bool submitHiscoresWith(WebGet get, const char* playerId) {
    // The three difficulty lists are listed first, then the time trial. Only each list's top row
    // is sent.
    const SubmittedList lists[] = {
        {g_hiscores[0], 0, 0},
        {g_hiscores[1], 1, 0},
        {g_hiscores[2], 2, 0},
        {g_timeHiscores, 0, 1},
    };
    bool any = false;
    for (const SubmittedList& list : lists)
        any = any || list.rows[0].score > 0;
    if (!any) return true;

    char url[kRequestSize];
    std::string body;
    // Any withdrawal outcome other than Reply, or an address that does not fit, ends the round
    // with false before any submission.
    if (!formatWithdrawalRequest(url, sizeof url, playerId) || get(url, body) != WebOutcome::Reply)
        return false;
    bool allAnswered = true;
    for (const SubmittedList& list : lists) {
        if (list.rows[0].score <= 0) continue;
        if (!formatSubmissionRequest(url, sizeof url, playerId, list.rows[0], list.diff,
                                     list.mode)) {
            // A submission whose address does not fit counts as unanswered, but the remaining
            // lists are still sent.
            allAnswered = false;
            continue;
        }
        const WebOutcome got = get(url, body);
        // An out-of-reach server ends the round at once. NoReply only marks the result false and
        // the loop goes on.
        if (got == WebOutcome::Unreachable) return false;
        allAnswered = allAnswered && got == WebOutcome::Reply;
    }
    return allAnswered;
}
