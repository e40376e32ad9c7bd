// libFuzzer target: arbitrary bytes through the EXIF reader's section walk,
// and the same bytes as the body of one APP1 "Exif" section, so that most
// inputs reach the directory walk. Built and run by tools/fuzz-imagelib.sh.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/codecs/RxExifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        RxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
        RxExifReader reader;
        reader.DecodeExif(&stream);
    }
    if (size > 65000) return 0;
    // SOI, APP1 of the input's length, then start of scan.
    std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xE1};
    const size_t length = size + 8;
    file.push_back(static_cast<uint8_t>(length >> 8));
    file.push_back(static_cast<uint8_t>(length & 0xFF));
    file.insert(file.end(), {'E', 'x', 'i', 'f', 0, 0});
    file.insert(file.end(), data, data + size);
    file.insert(file.end(), {0xFF, 0xDA, 0x00, 0x02});
    ExifRecord record;
    std::memset(&record, 0, sizeof(record));
    RxMemoryStream stream(file.data(), static_cast<int32_t>(file.size()));
    RxExifReader reader(&record);
    reader.DecodeExif(&stream);
    // The thumbnail must lie inside the kept sections while the reader lives.
    if (record.thumbnail) {
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < record.thumbnailSize; i++)
            sum = static_cast<uint8_t>(sum + record.thumbnail[i]);
    }
    return 0;
}
