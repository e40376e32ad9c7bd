// Every hostile case ends as its row says: natively in a child process
// whose address space is capped at the case's budget (so a decode that
// needs more fails to allocate, and must still end with its own result);
// in the 32-bit Windows build in this process, once with nothing held and
// once with most of the address space already taken, where running out of
// memory must be a failed decode with a text, never the end of the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/imagelib/codecs/case_name.h"
#include "tests/imagelib/codecs/hostile/hostile_cases.h"

#include "tests/support/process_limits.h"

#ifdef _WIN32
#include "imagelib/RxImage.h"
#endif

namespace hostile {
// Cases are named by their name in failure reports, not by their bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
} // namespace hostile

namespace {

using hostile::Case;

// `end` is how a decode ended: "decoded <w> <h>", "refused <text>", or a
// line that says why there was no end at all.
void ExpectEnd(const Case& c, const std::string& end) {
    if (c.width) {
        EXPECT_EQ(end, "decoded " + std::to_string(c.width) + " " + std::to_string(c.height));
    } else {
        EXPECT_EQ(end.rfind("refused ", 0), 0u) << end;
        EXPECT_NE(end.find(c.refusal), std::string::npos)
            << "the refusal should say \"" << c.refusal << "\"; it was: " << end;
    }
}

class Hostile : public ::testing::TestWithParam<Case> {};

TEST(HostileTable, EveryFileIsSmall) {
    for (const Case& c : hostile::AllCases())
        EXPECT_LE(c.bytes.size(), hostile::kMaxFileBytes) << c.name;
}

#ifndef _WIN32

// The child's one line of report (with its exit status when not 0).
std::string DecodeInChild(const Case& c) {
    // The budget, and a hang guard far beyond any decode's time.
    const std::string command = "timeout -s KILL 600 " QW_HOSTILE_DECODE " --cap-mb " +
                                std::to_string(c.budget / hostile::kMB) + " " + c.name;
    const std::string out = processlimits::runChild(command);
    const size_t status = out.rfind("exit ");
    const std::string code = status == std::string::npos ? "?" : out.substr(status + 5);
    std::string line = out.substr(0, out.find('\n'));
    if (code != "0\n") line += " [child ended with status " + code.substr(0, code.size() - 1) + "]";
    return line;
}

TEST_P(Hostile, EndsAsItsRowSaysWithinItsBudget) {
    ExpectEnd(GetParam(), DecodeInChild(GetParam()));
}

#else

// Most of a 32-bit process's address space, taken before the decode.
constexpr uint64_t kHeldBytes = 1300 * hostile::kMB;
using processlimits::HeldMemory;

std::string DecodeHere(const Case& c) {
    RxImage image(c.format);
    hostile::DecodeCase(c, image);
    if (!image.dib) return std::string("refused ") + image.info.lastError;
    return "decoded " + std::to_string(image.GetWidth()) + " " + std::to_string(image.GetHeight());
}

TEST_P(Hostile, EndsAsItsRowSaysWithNothingHeld) {
    ExpectEnd(GetParam(), DecodeHere(GetParam()));
}

TEST_P(Hostile, EndsCleanlyWithMostMemoryHeld) {
    HeldMemory held(kHeldBytes);
    ASSERT_GE(held.held(), kHeldBytes) << "could not take the memory to hold";
    const std::string end = DecodeHere(GetParam());
    // Short of memory, a decode may be refused for it, whatever its file.
    if (end.rfind("refused ", 0) != 0) ExpectEnd(GetParam(), end);
}

#endif

INSTANTIATE_TEST_SUITE_P(Files, Hostile, ::testing::ValuesIn(hostile::AllCases()), CaseName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Hostile);

} // namespace
