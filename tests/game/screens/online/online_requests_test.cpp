// The requests: addresses, percent-encoding, the submission and download
// rules over a recording transport, and the player identifier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/screens/saved/hiscores.h"
#include "game/screens/online/onlinehiscores.h"

namespace {

// Every expected address is this base plus a path and query, joined by request(); SetUp installs
// it and TearDown puts the default back.
const char* const kBase = "http://scores.test/hof/";
// Passed as the player identifier to submitHiscoresWith; the expected queries show it as both code
// and id in a submission, and as id in the withdrawal.
const char* const kId = "AbC123xyz098765";

// Short names for the outcomes, so the answer scripts in the case tables stay on one line.
constexpr WebOutcome R = WebOutcome::Reply;
constexpr WebOutcome N = WebOutcome::NoReply;
constexpr WebOutcome U = WebOutcome::Unreachable;

// A transport that records every address and answers from a script of
// outcomes (a reply comes with the body), the last one repeated.
struct Transport {
    // Every address asked for, in call order; its size before a call is also the index of that
    // call's answer in the script.
    std::vector<std::string> urls;
    // By default every call gets a Reply with the body, unless a test sets its own script.
    std::vector<WebOutcome> answers = {R};
    // A lone '@' is a whole list with no records.
    std::string body = "@";
};
// Global because recordingGet is a plain function handed over as a pointer and cannot capture a
// transport; SetUp replaces it with a fresh one.
Transport g_transport;

// Call i gets answers[i], or the last answer once the script runs out. With {R, R, N, R}, the
// third call (i = 2) gets N; with {N}, every call gets N. The body is written only on a Reply, so
// after N or U the caller's string is left as it was.
WebOutcome recordingGet(const char* url, std::string& body) {
    Transport& t = g_transport;
    const size_t i = t.urls.size();
    t.urls.push_back(url);
    const WebOutcome answer = t.answers[i < t.answers.size() ? i : t.answers.size() - 1];
    if (answer == R) body = t.body;
    return answer;
}

class OnlineRequests : public ::testing::Test {
  protected:
    // Resets everything a test can change: the transport, the base, both local score tables, both
    // online tables and the period view. SubmissionResults also calls it by hand at the start of
    // each case.
    void SetUp() override {
        g_transport = Transport();
        setScoreServerBase(kBase);
        std::memset(g_hiscores, 0, sizeof g_hiscores);
        std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
        clearOnlineHiscores();
        g_allTimeView = true;
    }
    // Passing nullptr restores the default base, so no later test sees the test address.
    void TearDown() override { setScoreServerBase(nullptr); }
    // Only row 0 is set, because a submission sends just the best row of each list.
    static void best(HiscoreEntry* list, const char* name, int32_t score) {
        setHiscoreName(list[0], name);
        list[0].score = score;
    }
    static std::string request(const char* pathAndQuery) {
        return kBase + std::string(pathAndQuery);
    }
};

// The time parameter is the inverse of allTime: all-time asks time=0, and the other view asks
// time=1.
TEST_F(OnlineRequests, ListRequestsAskForOnePeriod) {
    const struct {
        int mode, diff;
        bool allTime;
        const char* query;
    } cases[] = {
        {0, 0, false, "hiscore_list_v1.asp?mode=0&diff=0&game=VOXL&antall=100&time=1"},
        {0, 2, true, "hiscore_list_v1.asp?mode=0&diff=2&game=VOXL&antall=100&time=0"},
        {1, 0, true, "hiscore_list_v1.asp?mode=1&diff=0&game=VOXL&antall=100&time=0"},
    };
    for (const auto& c : cases) {
        char url[kRequestSize];
        ASSERT_TRUE(formatListRequest(url, sizeof url, c.mode, c.diff, c.allTime));
        EXPECT_EQ(url, request(c.query));
    }
}

TEST_F(OnlineRequests, PercentEncodingKeepsOnlyUnreservedBytes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ANNA B", "ANNA%20B"},
        {"  ", "%20%20"},
        {"azAZ09-._~", "azAZ09-._~"},
        {"A&B=C?D#E", "A%26B%3DC%3FD%23E"},
        {"50%+/", "50%25%2B%2F"},
        {"\xE9\x7F\x01", "%E9%7F%01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[64];
        ASSERT_TRUE(percentEncode(c.in, out, sizeof out)) << c.in;
        EXPECT_STREQ(out, c.out);
    }
    // Room for the text and its terminator, and not a byte less.
    char out[9];
    EXPECT_TRUE(percentEncode("ANNA B", out, 9));
    EXPECT_FALSE(percentEncode("ANNA B", out, 8));
    EXPECT_STREQ(out, "");
}

TEST_F(OnlineRequests, GridNamesAreSentWithOnlySpacesEscaped) {
    // The letter grid makes names of A-Z and spaces; those are sent as
    // before, every space as %20 and nothing else changed.
    const char* names[] = {"ANNA", "ANNA B", " LEADING", "TRAILING ", "A  B", "ZZZZZZZZZZZZZZ"};
    for (const char* name : names) {
        std::string expected;
        // The expected text is the name with each space turned into %20 and every other character
        // kept.
        for (const char* p = name; *p; ++p)
            expected += *p == ' ' ? std::string("%20") : std::string(1, *p);
        char out[64];
        ASSERT_TRUE(percentEncode(name, out, sizeof out));
        EXPECT_EQ(out, expected);
    }
}

// The withdrawal comes first. Then each of g_hiscores[0..2] is sent as mode 0 with diff 0..2, and
// the time list as mode 1 with diff 0. List 1 is skipped here because its row 0 stays zero.
TEST_F(OnlineRequests, SubmitsTheBestOfEachListAfterTheWithdrawal) {
    best(g_hiscores[0], "ANNA B", 15000);
    best(g_hiscores[2], "BO", 9000);
    best(g_timeHiscores, "CY", 120000);
    g_hiscores[1][1].score = 500; // only row 0 counts
    EXPECT_TRUE(submitHiscoresWith(recordingGet, kId));
    const std::vector<std::string> expected = {
        request("hiscore_delete_v1.asp?id=AbC123xyz098765&game=VOXL"),
        request("hiscore_submit_v1.asp?code=AbC123xyz098765&id=AbC123xyz098765&name=ANNA%20B"
                "&score=15000&diff=0&mode=0&game=VOXL"),
        request("hiscore_submit_v1.asp?code=AbC123xyz098765&id=AbC123xyz098765&name=BO"
                "&score=9000&diff=2&mode=0&game=VOXL"),
        request("hiscore_submit_v1.asp?code=AbC123xyz098765&id=AbC123xyz098765&name=CY"
                "&score=120000&diff=0&mode=1&game=VOXL"),
    };
    EXPECT_EQ(g_transport.urls, expected);
}

// A NoReply to one submission does not stop the rest, but it makes the result false. An
// Unreachable stops everything after it, so {R, U, R, R} sends only 2 addresses. A failed
// withdrawal means nothing is submitted. With no scores at all, not even the withdrawal is sent,
// and the result is true.
TEST_F(OnlineRequests, SubmissionResults) {
    const struct {
        const char* what;
        bool scores;
        std::vector<WebOutcome> answers;
        bool result;
        size_t sent;
    } cases[] = {
        {"every request answered", true, {R}, true, 4},
        {"no score: nothing sent", false, {R}, true, 0},
        {"no withdrawal: nothing submitted", true, {N}, false, 1},
        {"no server for the withdrawal: nothing submitted", true, {U}, false, 1},
        {"one submission lost: the rest still sent", true, {R, R, N, R}, false, 4},
        {"the last submission lost", true, {R, R, R, N}, false, 4},
        {"no server for a submission: the rest not tried", true, {R, U, R, R}, false, 2},
    };
    for (const auto& c : cases) {
        // The fixture's SetUp runs once per test, so each case calls it again to start from an
        // empty transport and zeroed tables.
        SetUp();
        if (c.scores) {
            best(g_hiscores[0], "A", 1);
            best(g_hiscores[1], "B", 2);
            best(g_hiscores[2], "C", 3);
        }
        // Set after SetUp, because SetUp replaces the transport with its single-Reply default.
        g_transport.answers = c.answers;
        EXPECT_EQ(submitHiscoresWith(recordingGet, kId), c.result) << c.what;
        EXPECT_EQ(g_transport.urls.size(), c.sent) << c.what;
    }
}

// A best of -5 is not sent, but a best of 1 is. The 2 addresses are the withdrawal and the time
// list's submission.
TEST_F(OnlineRequests, ListsWithoutAPositiveBestAreNotSent) {
    best(g_hiscores[1], "NEG", -5);
    best(g_timeHiscores, "T", 1);
    EXPECT_TRUE(submitHiscoresWith(recordingGet, kId));
    ASSERT_EQ(g_transport.urls.size(), 2u);
    EXPECT_NE(g_transport.urls[1].find("name=T&score=1&diff=0&mode=1"), std::string::npos);
}

// In mode 0 the reply fills g_onlineHiscores[diff]. A view with g_allTimeView false asks for
// time=1.
TEST_F(OnlineRequests, ADownloadFillsTheTableOfItsList) {
    g_transport.body = "ANNA#15000#3#BO#9000#1#@";
    g_allTimeView = false;
    EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, 1), R);
    EXPECT_EQ(g_transport.urls.back(),
              request("hiscore_list_v1.asp?mode=0&diff=1&game=VOXL&antall=100&time=1"));
    EXPECT_STREQ(g_onlineHiscores[1][0].name, "ANNA");
    EXPECT_EQ(g_onlineHiscores[1][1].score, 9000);
    // The other difficulties' tables keep the zeros from clearOnlineHiscores.
    EXPECT_EQ(g_onlineHiscores[0][0].score, 0);
    // The time trial's table, whatever diff says.
    g_allTimeView = true;
    EXPECT_EQ(downloadHiscoresWith(recordingGet, 1, 2), R);
    EXPECT_EQ(g_transport.urls.back(),
              request("hiscore_list_v1.asp?mode=1&diff=2&game=VOXL&antall=100&time=0"));
    // Mode 1 fills g_onlineTimeHiscores from the same body, and diff 2 selects no row of
    // g_onlineHiscores.
    EXPECT_EQ(g_onlineTimeHiscores[0].score, 15000);
    EXPECT_EQ(g_onlineHiscores[2][0].score, 0);
}

TEST_F(OnlineRequests, AFailedDownloadLeavesTheTable) {
    g_transport.body = "ANNA#15000#3#@";
    ASSERT_EQ(downloadHiscoresWith(recordingGet, 0, 0), R);
    g_transport.body = "BO#1#1#@";
    // NoReply and Unreachable are returned as they are, and the table from the first download
    // stays.
    for (WebOutcome failure : {N, U}) {
        g_transport.answers = {failure};
        EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, 0), failure);
        EXPECT_STREQ(g_onlineHiscores[0][0].name, "ANNA");
    }
    // A reply that holds no whole list is none: the table stays.
    g_transport.answers = {R};
    // Each body comes as a Reply but holds no whole list, so the download reports NoReply and
    // writes nothing.
    for (const char* cut : {"", "BO#1#1#", "BO#1#1#CY#2", "<html>OK</html>"}) {
        g_transport.body = cut;
        EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, 0), N) << cut;
        EXPECT_STREQ(g_onlineHiscores[0][0].name, "ANNA") << cut;
        EXPECT_EQ(g_onlineHiscores[0][0].score, 15000) << cut;
        EXPECT_EQ(g_onlineHiscores[0][1].score, 0) << cut;
    }
    // "@": a reply, and nothing stored.
    clearOnlineHiscores();
    g_transport.answers = {R};
    g_transport.body = "@";
    // The table was cleared first, so this checks only that "@" counts as a reply and that row 0
    // stays empty.
    EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, 0), R);
    EXPECT_EQ(g_onlineHiscores[0][0].score, 0);
    EXPECT_STREQ(g_onlineHiscores[0][0].name, "");
    // A difficulty outside the three lists asks for nothing.
    const size_t sent = g_transport.urls.size();
    EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, 3), N);
    EXPECT_EQ(downloadHiscoresWith(recordingGet, 0, -1), N);
    EXPECT_EQ(g_transport.urls.size(), sent);
}

TEST_F(OnlineRequests, ClearingEmptiesBothTablesWhole) {
    // Fields other than name and score, and rows deep in the table, are set so the whole-entry
    // comparison can catch anything not cleared.
    g_onlineHiscores[2][99].ufoTriples = 3;
    std::strcpy(g_onlineTimeHiscores[50].name, "X");
    g_onlineTimeHiscores[50].score = 9;
    clearOnlineHiscores();
    const HiscoreEntry empty = {};
    EXPECT_EQ(std::memcmp(&g_onlineHiscores[2][99], &empty, sizeof empty), 0);
    EXPECT_EQ(std::memcmp(&g_onlineTimeHiscores[50], &empty, sizeof empty), 0);
}

// A base of kServerBaseSize - 1 characters fits with its terminator and is kept. A request built
// on it fits kRequestSize but not 80 bytes, and the failed build leaves an empty string.
TEST_F(OnlineRequests, TheBaseAddressFitsOrTheRequestFails) {
    std::string longBase(kServerBaseSize - 1, 'h');
    setScoreServerBase(longBase.c_str());
    EXPECT_EQ(scoreServerBase(), longBase);
    char url[kRequestSize];
    EXPECT_TRUE(formatListRequest(url, sizeof url, 0, 0, true));
    char small[80];
    EXPECT_FALSE(formatListRequest(small, sizeof small, 0, 0, true));
    EXPECT_STREQ(small, "");
    // One too long is not taken: the default stands.
    setScoreServerBase(nullptr);
    const std::string fallback = scoreServerBase();
    // kServerBaseSize characters leave no room for the terminator, so the base is refused and the
    // default read after nullptr stays.
    setScoreServerBase(std::string(kServerBaseSize, 'h').c_str());
    EXPECT_EQ(scoreServerBase(), fallback);
}

TEST(PlayerId, FifteenLettersFromTheNames) {
    // Expected identifiers computed apart from the game (FNV-1a 64 of
    // "computer\0user" and of "user\0computer", eight and seven base-62
    // digits from the bottom).
    const struct {
        const char* computer;
        const char* user;
        const char* id;
    } cases[] = {
        {"QUELLPC", "anna", "fkREULO9FHLhhQg"},
        {"", "", "rmggo0Q2rmggo0Q"},
        {"WORKSHOP-7", "Bo", "5pq7Pwqi15B2un7"},
    };
    for (const auto& c : cases) {
        char id[kPlayerIdLength + 1];
        // Filled with 'x' so that EXPECT_STREQ fails if derivePlayerId leaves out the terminator
        // after the fifteen characters.
        std::memset(id, 'x', sizeof id);
        derivePlayerId(c.computer, c.user, id);
        EXPECT_STREQ(id, c.id);
    }
    // Names that differ in one letter of the user must give different identifiers.
    char a[kPlayerIdLength + 1], b[kPlayerIdLength + 1];
    derivePlayerId("PC", "anna", a);
    derivePlayerId("PC", "annb", b);
    EXPECT_STRNE(a, b);
}

} // namespace
