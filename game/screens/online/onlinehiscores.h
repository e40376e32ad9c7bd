// The online hall of fame's client: the score server's requests (list,
// withdrawal, submission) with their percent-encoded values, the reader of
// the list reply, the two online tables it fills, the player identifier,
// and the download and submission rules over a web transport. The requests
// themselves go through the engine's KWebFetch in the Windows build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/screens/saved/hiscores.h"

// The downloaded lists; only name and score are used.
extern HiscoreEntry g_onlineHiscores[kHiscoreLists][kHiscoreRows];
extern HiscoreEntry g_onlineTimeHiscores[kHiscoreRows];
// The period the lists are asked for: true all time, false this month.
extern bool g_allTimeView;

constexpr const char* kGameCode = "VOXL";
constexpr int kPlayerIdLength = 15;
constexpr int kListRowsAsked = 100;
// A reply field holds at most this many characters; a longer one is cut and
// the character after the cut is stepped over like a '#'.
constexpr int kReplyFieldLength = 25;
// A request address, the base address included, and its terminator.
constexpr size_t kRequestSize = 2048;
constexpr size_t kServerBaseSize = 512;

// The base address every request path follows: the one set for tests, else
// the environment's QW_SCORE_SERVER, else the build's default.
const char* scoreServerBase();
// Points the client at another server (tests); null or "" drops the choice.
void setScoreServerBase(const char* base);

// Writes in percent-encoded into out (capacity bytes with the terminator):
// every byte outside A-Z a-z 0-9 - . _ ~ as %XX in upper-case hex. False,
// with out empty, when it does not fit.
bool percentEncode(const char* in, char* out, size_t capacity);

// The three requests as whole addresses; false when one does not fit.
bool formatListRequest(char* out, size_t capacity, int mode, int diff, bool allTime);
bool formatWithdrawalRequest(char* out, size_t capacity, const char* playerId);
bool formatSubmissionRequest(char* out, size_t capacity, const char* playerId,
                             const HiscoreEntry& best, int diff, int mode);

// A reply field read as a decimal number: leading blanks and one sign, then
// digits up to the first other character (none give 0); held within the
// 32-bit range.
int32_t readReplyNumber(const char* field, size_t length);
// What reading a list reply came to.
struct HiscoreReplyRead {
    bool whole; // the list ended with its '@': only then are rows written
    int rows;   // the rows written
};
// Reads the list reply text[0, length) into rows (at most kHiscoreRows):
// records of name, score and level, each field ended by '#', the list ended
// by '@' where a field would begin. A row gets the first 15 characters of
// the name (terminated) and the score; rows behind the last record are left
// as they were. Records beyond kHiscoreRows are read for the '@' but not
// kept. A text that ends before the '@' did not come whole, however its
// transfer ended (a chunked reply cut short, one without a length, an empty
// body): then no row is written.
HiscoreReplyRead parseHiscoreReply(const char* text, size_t length, HiscoreEntry* rows);

// The 15-letter player identifier (A-Z a-z 0-9) derived from the computer's
// and the user's names, so it is the same on every run on one machine.
void derivePlayerId(const char* computerName, const char* userName, char out[kPlayerIdLength + 1]);

// What one request came to.
enum class WebOutcome {
    Reply,       // a reply came
    NoReply,     // none that serves: an error page, a redirect, a body too
                 // large, a bad address, a list reply without its '@'
    Unreachable, // no connection, no whole reply within the round's
                 // deadline, or a reply shorter than the length it
                 // announced: every further request of the round would
                 // wait the deadline out again, so none is sent
};

// The requests of one press of the screen (the four lists, or a
// submission's withdrawal and submissions) make a round, which has one
// deadline: what has not come this long after the round's start is out of
// reach, however the time was spread over the requests.
constexpr uint32_t kOnlineRoundMs = 10000;

// One GET: the body when a reply came.
using WebGet = WebOutcome (*)(const char* url, std::string& body);

// Empties both online tables.
void clearOnlineHiscores();
// Asks for one list of the period in g_allTimeView (mode 0 with diff 0-2, or
// mode 1, the time trial) and reads it into its table; without a reply, or
// with one that holds no whole list, the table stays as it was.
WebOutcome downloadHiscoresWith(WebGet get, int mode, int diff);
// Withdraws the player's online scores and sends the best row of every local
// list that holds a score above 0. True when the withdrawal and every
// submission got a reply; a submission without a reply does not keep the
// rest from being sent, but after one for which the server was out of reach
// nothing more is sent. With no score to send nothing is sent (the
// withdrawal alone would only delete the player's scores) and the result is
// true.
bool submitHiscoresWith(WebGet get, const char* playerId);

// Windows build: the same over the engine's KWebFetch, with this machine's
// player identifier. A round starts with startOnlineRound and lasts until
// the next one starts; a request made before the first round has only the
// download's own deadline.
const char* playerIdentifier();
void startOnlineRound();
WebOutcome downloadHiscores(int mode, int diff);
bool submitHiscores();
