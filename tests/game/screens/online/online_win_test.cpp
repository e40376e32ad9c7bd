// The online client through the real KWebFetch under Wine, against the test
// score server on a loopback port: the exact request lines and their order
// for a download of the four lists and for a submission, and no reply from
// error pages, refused and silent servers.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "game/screens/saved/hiscores.h"
#include "game/screens/online/onlinehiscores.h"
#include "tests/engine/web/score_server_control.h"

namespace {

// Each test runs against the test score server, and is skipped when none is running. The base
// points at its /hof/ path, and both local and online tables start empty.
class OnlineWin : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp ends SetUp, and the test body is not run.
        if (!score_server::available()) GTEST_SKIP() << "no test score server";
        // Each test compares the server's whole list of request lines with only its own requests,
        // which depends on this order coming first.
        ASSERT_TRUE(score_server::order("/reset"));
        setScoreServerBase(score_server::address("/hof/").c_str());
        std::memset(g_hiscores, 0, sizeof g_hiscores);
        std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
        clearOnlineHiscores();
    }
    // Restores the default base so the loopback address does not outlive the test.
    void TearDown() override { setScoreServerBase(nullptr); }
    static void best(HiscoreEntry* list, const char* name, int32_t score) {
        setHiscoreName(list[0], name);
        list[0].score = score;
    }
};

// Asked twice, the identifier must come out the same, fifteen alphanumeric characters each time.
TEST_F(OnlineWin, ThePlayerIdentifierIsFifteenLettersAndStable) {
    const std::string id = playerIdentifier();
    ASSERT_EQ(id.size(), 15u);
    // Cast to unsigned char, because std::isalnum on a negative char is undefined.
    for (char c : id)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(id, playerIdentifier());
}

// The third argument of setBody matches the query's time value: the body set with 1 is served only
// when g_allTimeView is false.
TEST_F(OnlineWin, DownloadsTheFourListsOfEachPeriod) {
    ASSERT_TRUE(score_server::setBody(0, 0, 0, "ANNA#15000#3#BO#9000#1#@"));
    ASSERT_TRUE(score_server::setBody(0, 1, 0, "NORMA#800#2#@"));
    ASSERT_TRUE(score_server::setBody(0, 2, 0, "@"));
    ASSERT_TRUE(score_server::setBody(1, 0, 0, "CY#120000#1#@"));
    ASSERT_TRUE(score_server::setBody(0, 0, 1, "MONTH#10#1#@"));
    // The four lists are mode 0 at diff 0, 1 and 2, and mode 1 at diff 0.
    const int lists[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    g_allTimeView = true;
    for (const auto& l : lists)
        EXPECT_EQ(downloadHiscores(l[0], l[1]), WebOutcome::Reply);
    EXPECT_STREQ(g_onlineHiscores[0][1].name, "BO");
    EXPECT_EQ(g_onlineHiscores[0][1].score, 9000);
    EXPECT_EQ(g_onlineHiscores[1][0].score, 800);
    // The "@" body for diff 2 gives a row with an empty name.
    EXPECT_STREQ(g_onlineHiscores[2][0].name, "");
    EXPECT_EQ(g_onlineTimeHiscores[0].score, 120000);
    // Switching the view changes only time in the query (here time=1), so the body stored under
    // period 1 arrives.
    g_allTimeView = false;
    clearOnlineHiscores();
    EXPECT_EQ(downloadHiscores(0, 0), WebOutcome::Reply);
    EXPECT_STREQ(g_onlineHiscores[0][0].name, "MONTH");

    const std::vector<std::string> expected = {
        "GET /hof/hiscore_list_v1.asp?mode=0&diff=0&game=VOXL&antall=100&time=0 HTTP/1.1",
        "GET /hof/hiscore_list_v1.asp?mode=0&diff=1&game=VOXL&antall=100&time=0 HTTP/1.1",
        "GET /hof/hiscore_list_v1.asp?mode=0&diff=2&game=VOXL&antall=100&time=0 HTTP/1.1",
        "GET /hof/hiscore_list_v1.asp?mode=1&diff=0&game=VOXL&antall=100&time=0 HTTP/1.1",
        "GET /hof/hiscore_list_v1.asp?mode=0&diff=0&game=VOXL&antall=100&time=1 HTTP/1.1",
    };
    // Five lines, in the order the downloads were made: four all-time requests, then one request
    // for the other period.
    EXPECT_EQ(score_server::requestLines(), expected);
    // Every logged request carries the same text after its tab.
    for (const std::string& line : score_server::log())
        EXPECT_EQ(line.substr(line.find('\t') + 1), "ZNT - https://quellwick.example/");
}

TEST_F(OnlineWin, SubmitsTheExampleTables) {
    best(g_hiscores[0], "ANNA B", 15000);
    best(g_hiscores[2], "BO", 9000);
    best(g_timeHiscores, "CY", 120000);
    EXPECT_TRUE(submitHiscores());
    // The expected lines are built from playerIdentifier(), so submitHiscores has to send that
    // same identifier as code and id.
    const std::string id = playerIdentifier();
    const std::string who = "code=" + id + "&id=" + id;
    const std::vector<std::string> expected = {
        "GET /hof/hiscore_delete_v1.asp?id=" + id + "&game=VOXL HTTP/1.1",
        "GET /hof/hiscore_submit_v1.asp?" + who +
            "&name=ANNA%20B&score=15000&diff=0&mode=0&game=VOXL HTTP/1.1",
        "GET /hof/hiscore_submit_v1.asp?" + who +
            "&name=BO&score=9000&diff=2&mode=0&game=VOXL HTTP/1.1",
        "GET /hof/hiscore_submit_v1.asp?" + who +
            "&name=CY&score=120000&diff=0&mode=1&game=VOXL HTTP/1.1",
    };
    EXPECT_EQ(score_server::requestLines(), expected);
}

TEST_F(OnlineWin, NamesWithOtherBytesArriveEncoded) {
    // '&', '=', space and '#' would break the query, so each must arrive as %XX. Only list 1 has a
    // score, so two lines are expected: the withdrawal and one submission.
    best(g_hiscores[1], "A&B=C #1", 77);
    EXPECT_TRUE(submitHiscores());
    const std::vector<std::string> lines = score_server::requestLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("&name=A%26B%3DC%20%231&score=77&diff=1&mode=0&game=VOXL HTTP/1.1"),
              std::string::npos)
        << lines[1];
}

// A 404 and a 500 count as NoReply, and a refused connection as Unreachable. Each case must leave
// the table alone, fail the submission and finish within 5000 ms.
TEST_F(OnlineWin, ServersThatGiveNoReply) {
    best(g_hiscores[0], "ANNA", 5);
    const struct {
        const char* behaviour;
        WebOutcome outcome;
    } cases[] = {
        {"kind=status&code=404", WebOutcome::NoReply},
        {"kind=status&code=500", WebOutcome::NoReply},
        {"kind=refuse", WebOutcome::Unreachable},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
        // Set to 42 so that any write by the failed download shows.
        g_onlineHiscores[0][0].score = 42;
        // GetTickCount is unsigned, so the subtraction gives the right span even if the counter
        // wraps.
        const DWORD start = GetTickCount();
        EXPECT_EQ(downloadHiscores(0, 0), c.outcome) << c.behaviour;
        EXPECT_EQ(g_onlineHiscores[0][0].score, 42) << c.behaviour;
        EXPECT_FALSE(submitHiscores()) << c.behaviour;
        EXPECT_LT(GetTickCount() - start, 5000u) << c.behaviour;
    }
    // Only the withdrawal was tried: nothing is submitted without it.
    for (const std::string& line : score_server::requestLines())
        EXPECT_EQ(line.find("hiscore_submit"), std::string::npos) << line;
}

// Replies whose HTTP framing cannot tell that they were cut short: the
// list's own '@' tells. A whole list comes however it is framed; one cut
// before its '@' (or no list at all) leaves the table as it was.
TEST_F(OnlineWin, AListCutWhereNoLengthTellsIsNoReply) {
    // Ten records, P0 to P9, with scores 1000 down to 991.
    std::string list;
    for (int i = 0; i < 10; ++i)
        list += "P" + std::to_string(i) + "#" + std::to_string(1000 - i) + "#1#";
    // The byte count of the records before the '@', so that bytes equal to it cuts the body
    // exactly before its end mark.
    const std::string all = std::to_string(list.size()); // every record, no '@'
    list += "@";
    const WebOutcome R = WebOutcome::Reply, N = WebOutcome::NoReply;
    const struct {
        std::string behaviour;
        std::string body;
        WebOutcome outcome;
    } cases[] = {
        {"kind=ok", list, R},
        {"kind=chunked", list, R},  // in chunks of 64 bytes and the final one
        {"kind=nolength", list, R}, // HTTP/1.0, ended by the close
        {"kind=chunkcut&bytes=50", list, N},
        {"kind=chunked&bytes=50", list, N},
        {"kind=chunked&bytes=" + all, list, N},
        {"kind=nolength&bytes=50", list, N},
        {"kind=nolength&bytes=" + all, list, N},
        {"kind=ok", "", N},
        {"kind=status&code=204", list, N},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::setBody(0, 2, 0, c.body));
        ASSERT_TRUE(score_server::order("/behave?" + c.behaviour));
        clearOnlineHiscores();
        // KEPT and 42 are a sentinel row: a failed download must leave it, and a whole one must
        // overwrite it.
        setHiscoreName(g_onlineHiscores[2][0], "KEPT");
        g_onlineHiscores[2][0].score = 42;
        g_allTimeView = true;
        const DWORD start = GetTickCount();
        EXPECT_EQ(downloadHiscores(0, 2), c.outcome) << c.behaviour << " " << c.body.size();
        EXPECT_LT(GetTickCount() - start, 5000u) << c.behaviour;
        if (c.outcome == R) {
            EXPECT_STREQ(g_onlineHiscores[2][0].name, "P0") << c.behaviour;
            EXPECT_STREQ(g_onlineHiscores[2][9].name, "P9") << c.behaviour;
            // P9 is the tenth record, and its score is 1000 - 9 = 991.
            EXPECT_EQ(g_onlineHiscores[2][9].score, 991) << c.behaviour;
        } else {
            EXPECT_STREQ(g_onlineHiscores[2][0].name, "KEPT") << c.behaviour;
            EXPECT_EQ(g_onlineHiscores[2][0].score, 42) << c.behaviour;
            // Row 1 keeps the zero from clearOnlineHiscores, so no record of the cut list was
            // written.
            EXPECT_EQ(g_onlineHiscores[2][1].score, 0) << c.behaviour;
        }
    }
    // Puts the server back to plain replies, so later tests are not served the last behaviour.
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

} // namespace
