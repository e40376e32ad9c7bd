// libFuzzer target for the TAR archive reader: any bytes as an archive; every
// search must end with a code, and a member found must lie inside the file
// and read back without touching bytes past its end. Built by
// tools/fuzz-engine.sh, not by CMake.
#include "engine/files/KTarArchive.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string archivePath() {
    const char* dir = std::getenv("QW_FUZZ_DIR");
    return std::string(dir ? dir : "/tmp") + "/qw-fuzz-" + std::to_string(getpid()) + ".tar";
}

void readMember(KDataFile& member, size_t fileSize) {
    uint32_t size = 0;
    if (member.Seek(0, 2) != 0 || member.Tell(size) != 0) abort();
    if (size > fileSize) abort(); // a view reaching past the archive
    member.Seek(0, 0);
    std::vector<unsigned char> bytes(size + 1);
    if (size && member.Read(bytes.data(), size) != 0) abort();
    if (member.Read(bytes.data(), 1) != 106) abort(); // nothing past the member
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = archivePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    KTarArchive archive;
    if (archive.Open(path.c_str()) != 0) return 0;
    // The first header's own name, so that the match path runs too.
    std::string first(reinterpret_cast<const char*>(data), size < 100 ? size : 100);
    first = first.c_str();
    for (const std::string& name :
         {first, std::string("hello.txt"), std::string("DATA\\PIC.BIN")}) {
        KDataFile member;
        const int32_t code = archive.FindMember(name.c_str(), &member);
        if (code != 0 && code != 104 && code != 106 && code != 100) abort();
        if (code == 0) readMember(member, size);
    }
    return 0;
}
