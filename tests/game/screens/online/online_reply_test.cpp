// The list reply reader as a table of replies, and its number reading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/screens/online/onlinehiscores.h"

namespace {

struct Row {
    const char* name;
    int32_t score;
};

// Rows the reader must not touch hold this.
constexpr int32_t kUntouched = -777;

void fillUntouched(HiscoreEntry* rows) {
    for (int r = 0; r < kHiscoreRows; ++r) {
        std::memset(&rows[r], 0, sizeof rows[r]);
        std::strcpy(rows[r].name, "OLD");
        rows[r].score = kUntouched;
    }
}

std::string records(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "P" + std::to_string(i) + "#" + std::to_string(1000 - i) + "#1#";
    return text + "@";
}

TEST(OnlineReply, ReadsTheRecordsOfATable) {
    const std::string nameOf20 = "ABCDEFGHIJKLMNOPQRST";
    const std::string nameOf25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const std::string nameOf26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const struct Case {
        const char* what;
        std::string text;
        std::vector<Row> rows;
    } cases[] = {
        {"two records", "ANNA#15000#3#BO#9000#1#@", {{"ANNA", 15000}, {"BO", 9000}}},
        {"nothing", "@", {}},
        {"what follows '@' is not read", "ANNA#1#1#@BO#2#2#@", {{"ANNA", 1}}},
        {"a record cut short before its level", "ANNA#15000#@", {}},
        {"a name cut to 15", nameOf20 + "#500#2#@", {{"ABCDEFGHIJKLMNO", 500}}},
        {"a name of exactly 25 then '#'", nameOf25 + "#600#2#@", {{"ABCDEFGHIJKLMNO", 600}}},
        // The 26th character is stepped over as if it were the '#': the
        // score field is then the empty one before the real '#', the real
        // score becomes the level, and the level starts the next record.
        {"a name of 26 shifts the fields", nameOf26 + "#700#2#@", {{"ABCDEFGHIJKLMNO", 0}}},
        {"an empty name and score", "##1#@", {{"", 0}}},
        {"spaces in a name", "ANNA B#15000#3#@", {{"ANNA B", 15000}}},
        {"an '@' inside a name", "AN@NA#15000#3#@", {{"AN@NA", 15000}}},
        {"blanks and a minus", "A# -12#1#@", {{"A", -12}}},
        {"a plus", "A#+7#1#@", {{"A", 7}}},
        {"digits then letters", "A#12abc#1#@", {{"A", 12}}},
        {"no digits", "A#abc#1#@", {{"A", 0}}},
        {"beyond 32 bits", "A#99999999999#1#@", {{"A", 2147483647}}},
        {"beyond 32 bits below", "A#-99999999999#1#@", {{"A", -2147483647 - 1}}},
        {"25 digits", "A#9999999999999999999999999#1#@", {{"A", 2147483647}}},
        {"the largest score", "A#2147483647#1#@", {{"A", 2147483647}}},
    };
    for (const Case& c : cases) {
        HiscoreEntry rows[kHiscoreRows];
        fillUntouched(rows);
        const HiscoreReplyRead read = parseHiscoreReply(c.text.data(), c.text.size(), rows);
        EXPECT_TRUE(read.whole) << c.what;
        ASSERT_EQ(read.rows, static_cast<int>(c.rows.size())) << c.what;
        for (size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_STREQ(rows[r].name, c.rows[r].name) << c.what;
            EXPECT_EQ(rows[r].score, c.rows[r].score) << c.what;
            EXPECT_EQ(rows[r].name[15], 0) << c.what;
        }
        for (int r = read.rows; r < kHiscoreRows; ++r) {
            EXPECT_EQ(rows[r].score, kUntouched) << c.what << " row " << r;
            EXPECT_STREQ(rows[r].name, "OLD") << c.what << " row " << r;
        }
    }
}

// Every list the server sends ends with '@': a text that ends before it
// was cut short on its way, whatever told its end, and writes no row.
TEST(OnlineReply, AListWithoutItsEndMarkIsNoList) {
    const std::string nameOf26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty body", ""},
        {"every record but no '@'", "ANNA#15000#3#BO#9000#1#"},
        {"cut in a score", "ANNA#15000#3#BO#90"},
        {"no '@' nor last '#'", "ANNA#15000#3"},
        {"an '@' inside a name is no end", "ANNA#15000#3#B@"},
        {"an '@' stepped over after a field of 25", nameOf26.substr(0, 25) + "@"},
        {"an error page", "<html><body>Service Unavailable</body></html>"},
        {"100 records without '@'", records(100).substr(0, records(100).size() - 1)},
        {"120 records without '@'", records(120).substr(0, records(120).size() - 1)},
    };
    for (const auto& c : cases) {
        HiscoreEntry rows[kHiscoreRows];
        fillUntouched(rows);
        const HiscoreReplyRead read = parseHiscoreReply(c.text.data(), c.text.size(), rows);
        EXPECT_FALSE(read.whole) << c.what;
        EXPECT_EQ(read.rows, 0) << c.what;
        bool untouched = true;
        for (int r = 0; r < kHiscoreRows; ++r)
            untouched =
                untouched && rows[r].score == kUntouched && !std::strcmp(rows[r].name, "OLD");
        EXPECT_TRUE(untouched) << c.what;
    }
}

TEST(OnlineReply, TakesAtMostOneHundredRecords) {
    for (int count : {99, 100, 101, 120}) {
        const std::string text = records(count);
        HiscoreEntry rows[kHiscoreRows];
        fillUntouched(rows);
        const HiscoreReplyRead read = parseHiscoreReply(text.data(), text.size(), rows);
        EXPECT_TRUE(read.whole) << count;
        const int n = read.rows;
        EXPECT_EQ(n, count < 100 ? count : 100) << count;
        EXPECT_STREQ(rows[0].name, "P0");
        EXPECT_EQ(rows[n - 1].score, 1000 - (n - 1)) << count;
    }
}

// A download keeps only the name and the score of a row: the other fields
// of the table's rows stay as they were.
TEST(OnlineReply, OnlyNameAndScoreAreWritten) {
    HiscoreEntry rows[kHiscoreRows];
    fillUntouched(rows);
    rows[0].ufoTriples = 3;
    rows[1].tripleCombos = 5;
    const std::string text = "ANNA#15000#3#BO#9000#1#@";
    ASSERT_EQ(parseHiscoreReply(text.data(), text.size(), rows).rows, 2);
    EXPECT_EQ(rows[0].ufoTriples, 3);
    EXPECT_EQ(rows[1].tripleCombos, 5);
    EXPECT_EQ(rows[1].score, 9000);
}

TEST(OnlineReply, NeverReadsPastTheGivenEnd) {
    // The length cuts the text after the first record: the '@' behind it
    // is not there, so no list came, and BO is not read.
    const char text[] = "ANNA#15000#3#BO#9000#1#@";
    HiscoreEntry rows[kHiscoreRows];
    fillUntouched(rows);
    EXPECT_FALSE(parseHiscoreReply(text, 13, rows).whole);
    EXPECT_EQ(rows[0].score, kUntouched);
    EXPECT_EQ(rows[1].score, kUntouched);
    EXPECT_EQ(parseHiscoreReply(text, sizeof text - 1, rows).rows, 2);

    // A zero byte inside the text is a character like any other.
    const char withZero[] = {'A', 'N', 0, 'A', '#', '5', '#', '1', '#', 'B', 'O'};
    fillUntouched(rows);
    // "BO" starts a record the end cuts before its score, and no '@' came.
    EXPECT_FALSE(parseHiscoreReply(withZero, sizeof withZero, rows).whole);
    EXPECT_EQ(rows[0].score, kUntouched);
    const char withZeroEnded[] = {'A', 'N', 0, 'A', '#', '5', '#', '1', '#', '@'};
    const HiscoreReplyRead read = parseHiscoreReply(withZeroEnded, sizeof withZeroEnded, rows);
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.rows, 1);
    EXPECT_STREQ(rows[0].name, "AN");
    EXPECT_EQ(rows[0].name[3], 'A');
    EXPECT_EQ(rows[0].score, 5);
}

TEST(OnlineReply, NumbersStopAtTheFieldsEnd) {
    EXPECT_EQ(readReplyNumber("1234", 2), 12);
    EXPECT_EQ(readReplyNumber("\t\n 8", 4), 8);
    EXPECT_EQ(readReplyNumber("-", 1), 0);
    EXPECT_EQ(readReplyNumber("- 5", 3), 0);
    EXPECT_EQ(readReplyNumber("2147483648", 10), 2147483647);
    EXPECT_EQ(readReplyNumber("-2147483648", 11), -2147483647 - 1);
    EXPECT_EQ(readReplyNumber("", 0), 0);
}

} // namespace
