// Paths, the clock's arithmetic and the shell's address parameters, checked
// without Windows: the program folder is set, the raw reading handed in.
#include "engine/system/KSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// A relative path handed to MakeFilePath and the full path expected under the program folder.
struct PathCase {
    const char* relative;
    const char* expected;
};

class MakeFilePathTest : public ::testing::TestWithParam<PathCase> {
  protected:
    // The program folder is set again before each case because other tests set it to other
    // folders.
    void SetUp() override { KSystem::SetExeFolder("C:\\Games\\Quellwick"); }
};

TEST_P(MakeFilePathTest, BuildsFromProgramFolder) {
    EXPECT_STREQ(GetParam().expected, KSystem::MakeFilePath(GetParam().relative));
}

// One leading slash, backslash or ':' is dropped and slashes become backslashes; empty and null
// give the folder with a trailing backslash; drive paths stay as given, even after one backslash;
// "\\data" loses only its first backslash.
INSTANTIATE_TEST_SUITE_P(
    Paths, MakeFilePathTest,
    ::testing::Values(PathCase{"\\data\\items.png", "C:\\Games\\Quellwick\\data\\items.png"},
                      PathCase{"data/items.png", "C:\\Games\\Quellwick\\data\\items.png"},
                      PathCase{"/data/items.png", "C:\\Games\\Quellwick\\data\\items.png"},
                      PathCase{":data", "C:\\Games\\Quellwick\\data"},
                      PathCase{"", "C:\\Games\\Quellwick\\"},
                      PathCase{nullptr, "C:\\Games\\Quellwick\\"},
                      PathCase{"D:\\saves\\a.dat", "D:\\saves\\a.dat"},
                      PathCase{"\\D:\\saves\\a.dat", "D:\\saves\\a.dat"},
                      PathCase{"D:/saves/a.dat", "D:\\saves\\a.dat"},
                      PathCase{"\\\\data", "C:\\Games\\Quellwick\\\\data"},
                      PathCase{"x", "C:\\Games\\Quellwick\\x"}));

// The result is cut to 1023 characters, so a 2000-character name yields "C:\q\" plus 1018 of its
// letters.
TEST(MakeFilePath, CutsAt1023Characters) {
    KSystem::SetExeFolder("C:\\q");
    const std::string longName(2000, 'a');
    const std::string path = KSystem::MakeFilePath(longName.c_str());
    EXPECT_EQ(1023u, path.size());
    EXPECT_EQ("C:\\q\\aaa", path.substr(0, 8));
}

// MakeFilePath returns a pointer into one buffer that every call reuses, so after the second call
// the first pointer reads "C:\q\b".
TEST(MakeFilePath, EachCallOverwritesTheBuffer) {
    KSystem::SetExeFolder("C:\\q");
    const char* first = KSystem::MakeFilePath("a");
    KSystem::MakeFilePath("b");
    EXPECT_STREQ("C:\\q\\b", first);
}

// Every '/' becomes '\', doubled ones included, and a null pointer must be accepted.
TEST(SlashesToBackslashes, ChangesEverySlashInPlace) {
    char text[] = "a/b//c\\d/";
    KSystem::SlashesToBackslashes(text);
    EXPECT_STREQ("a\\b\\\\c\\d\\", text);
    KSystem::SlashesToBackslashes(nullptr);
}

// A performance-counter reading, its ticks per second, and the expected milliseconds kept to 32
// bits.
struct CounterCase {
    int64_t counter;
    int64_t frequency;
    uint32_t expected;
};

class CounterTest : public ::testing::TestWithParam<CounterCase> {};

// For example, 12345678 ticks at 10 MHz are 1234.5678 ms, truncated to 1234; a frequency of 0 must
// give 0 rather than divide by zero.
TEST_P(CounterTest, Milliseconds) {
    const CounterCase& c = GetParam();
    EXPECT_EQ(c.expected, KSystem::CounterToMilliseconds(c.counter, c.frequency));
}

// 3 GHz counter, 40 days of uptime: the plain product (counter * 1000)
// would overflow 64 bits; the result is still the low 32 bits of the
// milliseconds.
const int64_t kGhz3 = 3000000000LL;
// At 3 GHz, 40 days are about 1.04e16 ticks, and times 1000 that is about 1.04e19, past INT64_MAX
// (about 9.22e18); the expected 3456000500 ms still fits in 32 bits.
const int64_t kFortyDays = 40LL * 24 * 3600;

// The largest-counter case expects whole seconds times 1000 plus the remainder's share, a split
// whose every step stays within 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Clock, CounterTest,
    ::testing::Values(
        CounterCase{0, 1000, 0}, CounterCase{999, 1000, 999}, CounterCase{3579545, 3579545, 1000},
        CounterCase{3579544, 3579545, 999}, CounterCase{10000000, 10000000, 1000},
        CounterCase{12345678, 10000000, 1234},
        CounterCase{kGhz3 * kFortyDays + kGhz3 / 2, kGhz3,
                    static_cast<uint32_t>(kFortyDays * 1000 + 500)},
        CounterCase{
            std::numeric_limits<int64_t>::max(), kGhz3,
            static_cast<uint32_t>((std::numeric_limits<int64_t>::max() / kGhz3) * 1000 +
                                  (std::numeric_limits<int64_t>::max() % kGhz3) * 1000 / kGhz3)},
        CounterCase{5, 0, 0}));

// Counters grow as c * 7 + 13 while the plain product still fits, and at each frequency the result
// must match that product exactly.
TEST(Counter, SameAsPlainProductWhereItDoesNotOverflow) {
    const int64_t frequencies[] = {1000, 3579545, 10000000, 2400000000LL};
    for (int64_t f : frequencies)
        for (int64_t counter = 1; counter < (INT64_MAX / 1000); counter = counter * 7 + 13)
            ASSERT_EQ(static_cast<uint32_t>(counter * 1000 / f),
                      KSystem::CounterToMilliseconds(counter, f))
                << counter << " / " << f;
}

// ClockAdvance adds the raw time since the last reading: from 5000 to 5040 adds 40, and after
// resyncing to 6040, 6055 adds only 15.
TEST(Clock, CountsOnlyBetweenReadings) {
    KSystem::ClockResyncTo(5000);
    const uint32_t start = KSystem::ClockAdvance(5000);
    EXPECT_EQ(start + 40, KSystem::ClockAdvance(5040));
    // A resynchronisation one second later drops that second.
    KSystem::ClockResyncTo(6040);
    EXPECT_EQ(start + 40 + 15, KSystem::ClockAdvance(6055));
}

// Unsigned subtraction carries across the 32-bit wrap: from 0xFFFFFFF0 to 0x10 is 0x20.
TEST(Clock, RawWrapIsHarmless) {
    KSystem::ClockResyncTo(0xFFFFFFF0u);
    const uint32_t start = KSystem::ClockAdvance(0xFFFFFFF0u);
    EXPECT_EQ(start + 0x20, KSystem::ClockAdvance(0x10u));
}

// The prefix "url.dll,FileProtocolHandler " is 28 characters, so 995 more make 1023; one more
// character is refused, and so is a null address.
TEST(UrlParameters, FitsUpTo995Characters) {
    char out[KSystem::kUrlParametersSize];
    const std::string fits(995, 'u');
    ASSERT_TRUE(KSystem::FormatUrlParameters(fits.c_str(), out, sizeof(out)));
    EXPECT_EQ("url.dll,FileProtocolHandler " + fits, std::string(out));

    const std::string tooLong(996, 'u');
    EXPECT_FALSE(KSystem::FormatUrlParameters(tooLong.c_str(), out, sizeof(out)));
    EXPECT_FALSE(KSystem::FormatUrlParameters(nullptr, out, sizeof(out)));
}

// Only a plausible range is checked, since the year comes from the system clock.
TEST(CurrentYear, IsPlausible) {
    const int32_t year = KSystem::GetCurrentYear();
    EXPECT_GE(year, 2020);
    EXPECT_LT(year, 3000);
}

} // namespace
