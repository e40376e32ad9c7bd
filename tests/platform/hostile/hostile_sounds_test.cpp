// Every hostile sound case ends as its row says: natively in a child
// process whose address space is capped at the case's budget (the sound it
// legitimately holds and 128 MB, or 320 MB in all when it is refused), so a
// load that needs more fails to allocate and must still end with its own
// result, within 3 s of processor time a load; in the 32-bit Windows build
// in this process, once with nothing held and once with 1.6 GB or more of
// the address space already taken, where running out of memory must be a
// refusal with the out-of-memory code, never the end of the process.
#include "platform/qaudio.h"
#include "tests/platform/hostile/hostile_sounds.h"
#include "tests/support/process_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace hostilesound {
// Cases are named by their name in failure reports, not by their bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
} // namespace hostilesound

namespace {

using hostilesound::Case;

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class HostileSound : public ::testing::TestWithParam<Case> {};

TEST(HostileSoundTable, EveryFileIsSmall) {
    for (const Case& c : hostilesound::allCases())
        EXPECT_LE(c.bytes.size(), hostilesound::kMaxFileBytes) << c.name;
}

#ifndef _WIN32

uint64_t budgetMB(const Case& c) {
    const uint64_t bytes = c.refusal && c.soundBytes == 0
                               ? hostilesound::kRefusedBudget
                               : c.soundBytes + hostilesound::kLoadedBudget;
    return bytes / hostilesound::kMB;
}

// The child's report (with its exit status when not 0).
std::string loadInChild(const Case& c) {
    // The budget, and a hang guard far beyond any load's time.
    const std::string command = "timeout -s KILL 120 " QW_HOSTILE_LOAD " --stats --cap-mb " +
                                std::to_string(budgetMB(c)) + " " + c.name;
    return processlimits::runChild(command);
}

TEST_P(HostileSound, EndsAsItsRowSaysWithinItsBudget) {
    const Case& c = GetParam();
    const std::string out = loadInChild(c);
    EXPECT_EQ(out.substr(0, out.find('\n')), hostilesound::expectedEnd(c)) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    double seconds = 0, rss = 0;
    const size_t stats = out.find("seconds ");
    ASSERT_NE(stats, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + stats, "seconds %lf rss_mb %lf", &seconds, &rss), 2);
    EXPECT_LE(seconds, hostilesound::kSecondsPerLoad * c.loads) << out;
}

#else

constexpr uint64_t kHeldBytes = 1600 * hostilesound::kMB;
constexpr uint64_t kMostHeldBytes = 1800 * hostilesound::kMB;
using processlimits::HeldMemory;

TEST_P(HostileSound, EndsAsItsRowSaysWithNothingHeld) {
    EXPECT_EQ(hostilesound::runCase(GetParam()), hostilesound::expectedEnd(GetParam()));
}

TEST_P(HostileSound, EndsCleanlyWithMostMemoryHeld) {
    HeldMemory held(kMostHeldBytes);
    ASSERT_GE(held.held(), kHeldBytes) << "could not take the memory to hold";
    const std::string end = hostilesound::runCase(GetParam());
    // Short of memory, any load may be refused for it.
    if (end.rfind("refused " + std::to_string(qaudio::kErrOutOfMemory) + " ", 0) != 0) {
        EXPECT_EQ(end, hostilesound::expectedEnd(GetParam()));
    }
}

#endif

INSTANTIATE_TEST_SUITE_P(Files, HostileSound, ::testing::ValuesIn(hostilesound::allCases()),
                         caseName);

} // namespace
