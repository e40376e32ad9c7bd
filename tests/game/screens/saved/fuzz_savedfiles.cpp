// Fuzz target for the saved-file loads: the first input byte picks one of the
// four files, the rest becomes its content; the load then runs against it and
// the results are checked against the file rules. Built and run by
// tools/fuzz-savedfiles.sh (clang libFuzzer), not by the normal build.
#include "game/screens/saved/gameoptions.h"
#include "game/screens/saved/hiscores.h"
#include "game/screens/saved/prizecounters.h"
#include "game/screens/saved/settingsfolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Created once per process through the static in LLVMFuzzerTestOneInput: it makes a unique
// directory under QW_FUZZ_FOLDER (or /tmp), points the documents folder at it and creates the
// settings folder, so every input runs against the same real folder; the destructor removes it
// when the process exits.
struct Folder {
    std::string documents;
    Folder() {
        const char* base = std::getenv("QW_FUZZ_FOLDER");
        std::string pattern = std::string(base ? base : "/tmp") + "/qw-fuzz-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so pattern holds the created name afterwards;
        // without a folder no input can run, hence the abort.
        if (!mkdtemp(pattern.data())) std::abort();
        documents = pattern;
        setDocumentsFolder(documents.c_str());
        createSettingsFolder();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }
};

std::string pathOf(const char* name) {
    char out[kMaxPathSize];
    // Aborting here keeps the fuzzer from ever testing against a path that settingsFilePath could
    // not build within kMaxPathSize.
    if (!settingsFilePath(name, out, sizeof out)) std::abort();
    return out;
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    // Truncation makes a short input replace a longer file left by the previous input, so the file
    // on disk is exactly this input.
    std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

Bytes readFile(const char* name) {
    std::ifstream in(pathOf(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool ok) {
    // The trap turns a broken file rule into a crash that libFuzzer records together with the
    // input that caused it.
    if (!ok) __builtin_trap();
}

int32_t le(const uint8_t* p) {
    // Bytes are assembled low byte first in uint32_t, so the high byte never shifts into a signed
    // sign bit; e.g. 01 02 03 04 gives 0x04030201.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void fuzzOptions(const uint8_t* data, size_t size) {
    // Zeroing first means the default checks below cannot pass on values kept from an earlier
    // input.
    std::memset(&g_options, 0, sizeof g_options);
    writeFile("options.dat", data, size);
    loadOptions();
    const Bytes after = readFile("options.dat");
    check(after.size() == size);
    if (size < kOptionsFileSize) {
        check(g_options.sound == 1 && g_options.music == 1 && g_options.runCount == 0);
        check(size == 0 || std::memcmp(after.data(), data, size) == 0);
        return;
    }
    // For a whole file the run counter at offset 4 goes up by one but stops at INT32_MAX, and only
    // those four bytes may change on disk; the rest, including any tail past the record, must
    // match the input.
    const int32_t before = le(data + 4);
    check(g_options.runCount == (before == INT32_MAX ? before : before + 1));
    check(le(after.data() + 4) == g_options.runCount);
    check(std::memcmp(after.data() + 8, data + 8, size - 8) == 0);
    check(std::memcmp(after.data(), data, 4) == 0);
}

void fuzzPrizes(const uint8_t* data, size_t size) {
    writeFile("quellwick.prize", data, size);
    loadPrizes();
    for (int i = 0; i < kPrizeCount; ++i)
        check(g_prizes[i] == (size >= kPrizeFileSize ? le(data + 4 * i) : 0));
    raisePrize(PrizeId::GoldTrophy);
    // raisePrize saves the counters, and the check requires the file to keep the length the input
    // gave it.
    check(readFile("quellwick.prize").size() == size);
}

// After any load the lists are usable: names read within their field, and a
// new score goes where the place rule says.
void useLists(const uint8_t* data, size_t size) {
    // Names must read as at most 16 characters even when a 16-byte field has no terminator.
    for (int d = 0; d < kHiscoreLists; ++d)
        for (int r = 0; r < kHiscoreRows; ++r)
            check(hiscoreName(g_hiscores[d][r]).size() <= 16);
    for (int r = 0; r < kHiscoreRows; ++r)
        check(hiscoreName(g_timeHiscores[r]).size() <= 16);
    const int32_t score = size >= 4 ? le(data) : 1;
    // data[4] % 4 - 1 spans -1 to 2, so an out-of-range difficulty is tried too; e.g. data[4] = 6
    // gives 6 % 4 - 1 = 1.
    const int32_t difficulty = size >= 5 ? data[4] % 4 - 1 : 0;
    const int32_t timeTrial = size >= 6 ? data[5] & 1 : 0;
    const int32_t place = placeNewScore(difficulty, timeTrial, score);
    // A negative place means the score does not enter the list, so there is nothing to insert.
    if (place < 0) return;
    HiscoreEntry entry = {};
    entry.score = score;
    setHiscoreName(entry, "FUZZ");
    HiscoreEntry* list = hiscoreListFor(difficulty, timeTrial);
    insertHiscore(list, place, entry);
    check(list[place].score == score && hiscoreName(list[place]) == "FUZZ");
}

void fuzzMainList(const uint8_t* data, size_t size) {
    writeFile("quellwick.his", data, size);
    loadHiscores();
    const Bytes after = readFile("quellwick.his");
    // A short main file resets the lists, is replaced by a zeroed file of kHiscoreFileSize bytes,
    // and its input is kept as the .damaged copy.
    if (size < kHiscoreFileSize) {
        check(after == Bytes(kHiscoreFileSize, 0));
        check(readFile("quellwick.his.damaged") == Bytes(data, data + size));
        check(g_hiscores[0][0].score == 0 && g_hiscores[2][99].score == 0);
    } else {
        check(after.size() == size && std::memcmp(after.data(), data, size) == 0);
        // List 1 starts at byte 4400, the length of one list, so its first score is the four bytes
        // there.
        check(g_hiscores[1][0].score == le(data + 4400));
    }
    useLists(data, size);
}

void fuzzTimeList(const uint8_t* data, size_t size) {
    // With the main file gone its lists always reset, leaving the time file's content as the only
    // thing under test.
    std::remove(pathOf("quellwick.his").c_str());
    // A short time file replaces only the bytes it holds, so the list is cleared to keep earlier
    // inputs out of the rows it does not reach.
    std::memset(g_timeHiscores, 0, sizeof g_timeHiscores);
    writeFile("quellwick_time.his", data, size);
    loadHiscores();
    check(readFile("quellwick_time.his").size() == size);
    if (size >= 4) check(g_timeHiscores[0].score == le(data));
    useLists(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    // An empty input has no selector byte to read.
    if (size == 0) return 0;
    // The first byte picks the file and is then dropped; e.g. 0x06 gives 6 % 4 = 2, the main list.
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    switch (which) {
    case 0:
        fuzzOptions(data, size);
        break;
    case 1:
        fuzzPrizes(data, size);
        break;
    case 2:
        fuzzMainList(data, size);
        break;
    default:
        fuzzTimeList(data, size);
        break;
    }
    return 0;
}
