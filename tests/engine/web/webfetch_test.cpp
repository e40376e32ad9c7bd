// KWebFetch against the test score server on a loopback port: bodies of
// every size arrive whole and terminated, with the buffer growth of the
// download; error statuses, refused, silent and trickling servers give no
// reply, the slow ones at the download's deadline; replies shorter than
// their length and redirects are no reply; replies without a length
// (HTTP/1.0, chunked) whole and cut; why a download failed; the request
// line and agent as sent.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/web/KWebFetch.h"
#include "tests/engine/web/score_server_control.h"

namespace {

const char* const kListPath = "/hof/hiscore_list_v1.asp?mode=0&diff=1&game=VOXL&antall=100&time=1";

class WebFetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!score_server::available()) GTEST_SKIP() << "no test score server";
        ASSERT_TRUE(score_server::order("/reset"));
    }
    std::string list() const { return score_server::address(kListPath); }
};

TEST_F(WebFetchTest, ReturnsTheBodyAndSendsOneGetWithTheAgent) {
    ASSERT_TRUE(score_server::setBody(0, 1, 1, "ANNA#15000#3#BO#9000#1#@"));
    KWebFetch fetch;
    const char* text = fetch.Download(list().c_str(), true);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ANNA#15000#3#BO#9000#1#@");
    EXPECT_EQ(fetch.GetSize(), 24u);
    const std::vector<std::string> log = score_server::log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              std::string("GET ") + kListPath + " HTTP/1.1\tZNT - https://quellwick.example/");
}

TEST_F(WebFetchTest, BodiesOfEverySizeArriveWholeInADoublingBuffer) {
    const struct {
        unsigned size, capacity;
    } cases[] = {
        {0, 16384},                       // an empty body is an empty text, not null
        {1, 16384},       {16127, 16384}, // one byte short of needing room for another read
        {16128, 32768},                   // 16128 + 256 reaches the capacity: it doubles
        {100000, 131072},
    };
    for (const auto& c : cases) {
        char query[64];
        std::snprintf(query, sizeof query, "/body?mode=0&diff=1&time=1&text=0123456789&size=%u",
                      c.size);
        ASSERT_TRUE(score_server::order(query));
        KWebFetch fetch;
        const char* text = fetch.Download(list().c_str(), true);
        ASSERT_NE(text, nullptr) << c.size;
        EXPECT_EQ(fetch.GetSize(), c.size);
        EXPECT_EQ(fetch.GetCapacity(), c.capacity) << c.size;
        EXPECT_EQ(text[c.size], 0);
        bool same = true;
        for (unsigned i = 0; i < c.size; ++i)
            same = same && text[i] == static_cast<char>('0' + i % 10);
        EXPECT_TRUE(same) << c.size;
        // Everything behind the body is zero.
        bool zero = true;
        for (unsigned i = c.size; i < c.capacity; ++i)
            zero = zero && text[i] == 0;
        EXPECT_TRUE(zero) << c.size;
    }
}

TEST_F(WebFetchTest, ErrorStatusesAreNoReplyAndOtherSuccessesAreBodies) {
    const struct {
        int code;
        bool reply;
    } cases[] = {{404, false}, {500, false}, {503, false}, {403, false},
                 {202, true},  {204, true},  {200, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order("/behave?kind=status&code=" + std::to_string(c.code)));
        KWebFetch fetch;
        const char* text = fetch.Download(list().c_str(), true);
        EXPECT_EQ(text != nullptr, c.reply) << c.code;
        if (!c.reply || c.code == 204) {
            EXPECT_EQ(fetch.GetSize(), 0u) << c.code;
        }
    }
}

TEST_F(WebFetchTest, EachDownloadFreesThePreviousBody) {
    ASSERT_TRUE(score_server::setBody(0, 1, 1, "ANNA#1#1#@"));
    KWebFetch fetch;
    ASSERT_NE(fetch.Download(list().c_str(), true), nullptr);
    EXPECT_EQ(fetch.GetSize(), 10u);
    ASSERT_TRUE(score_server::order("/behave?kind=status&code=404"));
    EXPECT_EQ(fetch.Download(list().c_str(), true), nullptr);
    EXPECT_EQ(fetch.GetSize(), 0u);
    EXPECT_EQ(fetch.GetCapacity(), 0u);
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
    const char* again = fetch.Download(list().c_str(), false);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "ANNA#1#1#@");
}

TEST_F(WebFetchTest, RefusedConnectionsAndBadAddressesAreNoReply) {
    ASSERT_TRUE(score_server::order("/behave?kind=refuse"));
    KWebFetch fetch;
    const DWORD start = GetTickCount();
    EXPECT_EQ(fetch.Download(list().c_str(), true), nullptr);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(fetch.Download("not an address", true), nullptr);
    EXPECT_EQ(fetch.Download("", true), nullptr);
}

TEST_F(WebFetchTest, ADelayBelowTheTimeoutIsWaitedFor) {
    ASSERT_TRUE(score_server::setBody(0, 1, 1, "@"));
    ASSERT_TRUE(score_server::order("/behave?kind=delay&ms=1500"));
    KWebFetch fetch;
    const DWORD start = GetTickCount();
    const char* text = fetch.Download(list().c_str(), true);
    const DWORD took = GetTickCount() - start;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "@");
    EXPECT_GE(took, 1400u);
}

// Servers that never finish a reply in time: each download is given up at
// its one deadline, however the server spreads what it sends. One test per
// server, so that the deadlines of several are waited out side by side.
class SlowServer : public WebFetchTest, public testing::WithParamInterface<const char*> {};

TEST_P(SlowServer, IsGivenUpAtTheDeadline) {
    const char* behaviour = GetParam();
    ASSERT_TRUE(score_server::setBody(0, 1, 1, "ANNA#15000#3#@"));
    ASSERT_TRUE(score_server::order(std::string("/behave?") + behaviour));
    KWebFetch fetch;
    const DWORD start = GetTickCount();
    EXPECT_EQ(fetch.Download(list().c_str(), true), nullptr) << behaviour;
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::Unreachable) << behaviour;
    EXPECT_EQ(fetch.GetSize(), 0u) << behaviour;
    EXPECT_GE(took, KWebFetch::kDeadlineMs - 500) << behaviour;
    EXPECT_LT(took, KWebFetch::kDeadlineMs + 3000) << behaviour;
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SlowServer,
    testing::Values("kind=silent",                   // not a byte
                    "kind=headers",                  // the headers, then nothing
                    "kind=trickle&ms=250&bytes=60",  // a byte every 250 ms for 15 s
                    "kind=trickle&ms=1500",          // every 1.5 s without end
                    "kind=trickle&ms=250&from=start" // the headers trickle too
                    ));

// A caller with less time than a whole deadline left: the download is
// given up when that time is out, and with none left nothing is sent.
TEST_F(WebFetchTest, ATimeLimitEndsTheDownloadEarlier) {
    const struct {
        const char* behaviour;
        uint32_t limit;
        bool reply;
        DWORD atLeast, below; // how long the download takes
    } cases[] = {
        {"kind=silent", 2000, false, 1500, 5000},
        {"kind=trickle&ms=250", 2000, false, 1500, 5000},
        {"kind=delay&ms=300", 5000, true, 250, 6000},
        {"kind=ok", 0, false, 0, 1000}, // not even asked
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order("/reset"));
        ASSERT_TRUE(score_server::setBody(0, 1, 1, "ANNA#15000#3#@"));
        ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
        KWebFetch fetch;
        fetch.SetTimeLimit(c.limit);
        const DWORD start = GetTickCount();
        const char* text = fetch.Download(list().c_str(), true);
        const DWORD took = GetTickCount() - start;
        EXPECT_EQ(text != nullptr, c.reply) << c.behaviour;
        if (!c.reply) {
            EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::Unreachable) << c.behaviour;
        }
        EXPECT_GE(took, c.atLeast) << c.behaviour;
        EXPECT_LT(took, c.below) << c.behaviour;
        EXPECT_EQ(score_server::requestLines().size(), c.limit > 0 ? 1u : 0u) << c.behaviour;
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

TEST_F(WebFetchTest, ATrickleThatEndsWithinTheDeadlineArrivesWhole) {
    ASSERT_TRUE(score_server::setBody(0, 1, 1, "ANNA#15000#3#@"));
    ASSERT_TRUE(score_server::order("/behave?kind=trickle&ms=100&bytes=20"));
    KWebFetch fetch;
    const char* text = fetch.Download(list().c_str(), true);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ANNA#15000#3#@ANNA#1");
    EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::None);
}

// A reply whose headers give its length but whose connection closes before
// that many bytes came is not the text asked for.
TEST_F(WebFetchTest, AReplyShorterThanItsLengthIsNoReply) {
    const std::string body = "ANNA#15000#3#BO#9000#1#@";
    ASSERT_TRUE(score_server::order(
        "/body?mode=0&diff=1&time=1&text=" + score_server::encode(body) + "&size=3001"));
    const struct {
        int sent;
        bool whole;
    } cases[] = {{1000, false}, {0, false}, {256, false}, {3000, false}, {3001, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order("/behave?kind=cut&bytes=" + std::to_string(c.sent)));
        KWebFetch fetch;
        const DWORD start = GetTickCount();
        const char* text = fetch.Download(list().c_str(), true);
        EXPECT_LT(GetTickCount() - start, 5000u) << c.sent;
        EXPECT_EQ(text != nullptr, c.whole) << c.sent;
        if (c.whole) {
            EXPECT_EQ(fetch.GetSize(), 3001u);
            EXPECT_EQ(std::string(text, 24), body);
        } else {
            EXPECT_EQ(fetch.GetSize(), 0u) << c.sent;
            EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::Unreachable) << c.sent;
        }
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// Replies that give no length: the body ends with the connection (HTTP/1.0)
// or with the final empty chunk, and arrives whole either way. One that
// ends early and gives no length cannot be told from a whole one, so it is
// the bytes that came: the list reply's own end mark tells the rest. For a
// chunked reply whose connection closes within a chunk or before the final
// chunk WinINet could tell; when it does, the download fails as out of
// reach, and otherwise it gives no byte that did not come.
TEST_F(WebFetchTest, RepliesWithoutALength) {
    const std::string body = "ANNA#15000#3#BO#9000#1#@";
    ASSERT_TRUE(score_server::order(
        "/body?mode=0&diff=1&time=1&text=" + score_server::encode(body) + "&size=3001"));
    const struct {
        const char* behaviour;
        unsigned size;     // the bytes that come
        bool mayBeNoReply; // a chunked reply cut short
    } cases[] = {
        {"kind=nolength", 3001, false},
        {"kind=nolength&bytes=1000", 1000, false},
        {"kind=nolength&bytes=0", 0, false},
        {"kind=chunked", 3001, false},            // 47 chunks of 64 bytes and one of 57
        {"kind=chunkcut&bytes=1000", 1000, true}, // one chunk of 3001 announced
        {"kind=chunkcut&bytes=0", 0, true},
        {"kind=chunked&bytes=1000", 1000, true}, // 15 chunks and a shorter one, no final chunk
        {"kind=chunked&bytes=640", 640, true},   // 10 whole chunks, no final chunk
    };
    std::string sent;
    while (sent.size() < 3001)
        sent += body;
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
        KWebFetch fetch;
        const DWORD start = GetTickCount();
        const char* text = fetch.Download(list().c_str(), true);
        EXPECT_LT(GetTickCount() - start, 5000u) << c.behaviour;
        if (!text) {
            EXPECT_TRUE(c.mayBeNoReply) << c.behaviour;
            EXPECT_EQ(fetch.GetSize(), 0u) << c.behaviour;
            EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::Unreachable) << c.behaviour;
            continue;
        }
        EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::None) << c.behaviour;
        ASSERT_EQ(fetch.GetSize(), c.size) << c.behaviour;
        EXPECT_EQ(std::string(text, c.size), sent.substr(0, c.size)) << c.behaviour;
        EXPECT_EQ(text[c.size], 0) << c.behaviour;
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

// A server that sends every request back to the address asked for: the
// redirect is an answer outside 2xx, given at once, and once the download
// has given up the server hears nothing more from it.
TEST_F(WebFetchTest, ARedirectIsNotFollowed) {
    ASSERT_TRUE(score_server::order("/behave?kind=redirect"));
    KWebFetch fetch;
    const DWORD start = GetTickCount();
    EXPECT_EQ(fetch.Download(list().c_str(), true), nullptr);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(fetch.GetFailure(), KWebFetch::Failure::Status);
    const size_t heard = score_server::requestLines().size();
    EXPECT_EQ(heard, 1u);
    Sleep(3000);
    EXPECT_EQ(score_server::requestLines().size(), heard);
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

TEST_F(WebFetchTest, WhyADownloadFailed) {
    const struct {
        const char* behaviour;
        const char* address; // null: the list on the test server
        KWebFetch::Failure failure;
    } cases[] = {
        {"kind=ok", nullptr, KWebFetch::Failure::None},
        {"kind=status&code=404", nullptr, KWebFetch::Failure::Status},
        {"kind=status&code=503", nullptr, KWebFetch::Failure::Status},
        {"kind=refuse", nullptr, KWebFetch::Failure::Unreachable},
        {"kind=cut&bytes=0", nullptr, KWebFetch::Failure::Unreachable}, // "@" announced, none sent
        {"kind=redirect", nullptr, KWebFetch::Failure::Status},
        {"kind=ok", "ftp://127.0.0.1/list", KWebFetch::Failure::BadAddress},
        {"kind=ok", "not an address", KWebFetch::Failure::BadAddress},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(score_server::order(std::string("/behave?") + c.behaviour));
        KWebFetch fetch;
        const std::string address = c.address ? c.address : list();
        const char* text = fetch.Download(address.c_str(), true);
        EXPECT_EQ(text != nullptr, c.failure == KWebFetch::Failure::None) << c.behaviour;
        EXPECT_EQ(fetch.GetFailure(), c.failure) << c.behaviour << " " << address;
    }
    ASSERT_TRUE(score_server::order("/behave?kind=ok"));
}

} // namespace
