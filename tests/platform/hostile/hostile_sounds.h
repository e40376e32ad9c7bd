// The hostile sound table: files of 64 KB or less, made byte by byte, each
// loaded through the audio library's own calls and ending as its row says.
// Shared by the table test and the child program that loads one row under an
// address-space cap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hostilesound {

constexpr uint64_t kMB = 1024 * 1024;
constexpr size_t kMaxFileBytes = 64 * 1024;
// What a load may cost beyond the sound it legitimately holds, and what a
// refused one may cost in all.
constexpr uint64_t kLoadedBudget = 128 * kMB;
constexpr uint64_t kRefusedBudget = 320 * kMB;
constexpr double kSecondsPerLoad = 3.0;

enum class How { Sample, Stream, StreamPrescan };

struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    How how = How::Sample;
    int loads = 1;           // loads of the file, one after another, each kept
    int refusal = 0;         // 0: every load succeeds; else the code of the load that fails
    int refusedAt = 1;       // the load (counting from 1) that fails with it
    int64_t length = -2;     // bytes each load's channel reports: -1 unknown, -2 not looked at
    uint64_t soundBytes = 0; // decoded sound that all its loads legitimately hold
};

const std::vector<Case>& allCases();
const Case* findCase(const std::string& name);

// The one line a run of a case ends with: "loaded <loads> length <bytes>"
// (length -1 when unknown), or "refused <code> at <load>".
std::string expectedEnd(const Case& c);
// Loads the case in this process with the library started on the memory
// device, and frees what it loaded; returns its line.
std::string runCase(const Case& c);

} // namespace hostilesound
