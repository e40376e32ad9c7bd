// Ogg page reading, done as libogg does it: a page counts only when its
// checksum matches, and the bytes of a page that does not are searched again
// from the byte after its "OggS".
#include "platform/oggpages.h"
#include "platform/qaudio.h"

#include <cstring>
#include <map>

namespace qaudio {
namespace {

constexpr long kHeaderBytes = 27;
constexpr long kWindowBytes = 256 * 1024; // more than the largest page (65,307 bytes)
// Damaged page starts a file may have before it is taken for a hostile one:
// each costs a checksum over up to 64 KB.
constexpr int kMaxDamagedPages = 256;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct CrcTable {
    uint32_t entry[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            entry[i] = r;
        }
    }
};

// A window over the file, refilled on demand.
class Window {
  public:
    explicit Window(FILE* file) : _file(file) {
        if (std::fseek(file, 0, SEEK_END) == 0) _size = std::ftell(file);
        if (_size < 0) _size = 0;
    }

    // `n` bytes at `pos`, or null when the file ends before them or cannot
    // be read.
    const uint8_t* at(long pos, long n) {
        if (pos < 0 || n < 0 || int64_t(pos) + n > _size) return nullptr;
        if (pos < _base || pos + n > _base + long(_bytes.size())) {
            long want = std::max(n, std::min(kWindowBytes, _size - pos));
            _bytes.resize(size_t(want));
            if (std::fseek(_file, pos, SEEK_SET) != 0 ||
                std::fread(_bytes.data(), 1, _bytes.size(), _file) != _bytes.size()) {
                _bytes.clear();
                return nullptr;
            }
            _base = pos;
        }
        return _bytes.data() + (pos - _base);
    }

    // Offset of the next "OggS" at or after `from`, or -1. The bytes the
    // window already holds are searched first: the search starts just after
    // the page before, which the window holds, and filling a whole window
    // from there for every page would read the file many times over.
    long find(long from) {
        while (from + 4 <= _size) {
            long n = held(from);
            if (n < 4) n = std::min(kWindowBytes, _size - from);
            const uint8_t* p = at(from, n);
            if (!p) return -1;
            for (long i = 0; i + 4 <= n; ++i) {
                const void* o = std::memchr(p + i, 'O', size_t(n - 3 - i));
                if (!o) break;
                i = static_cast<const uint8_t*>(o) - p;
                if (std::memcmp(p + i, "OggS", 4) == 0) return from + i;
            }
            from += n - 3;
        }
        return -1;
    }

  private:
    // Bytes of the window from `pos` on (0 when it does not hold `pos`).
    long held(long pos) const {
        const long end = _base + long(_bytes.size());
        return pos >= _base && pos < end ? end - pos : 0;
    }

    FILE* _file;
    long _size = 0;
    long _base = 0;
    std::vector<uint8_t> _bytes;
};

enum class PageRead { Ok, Short, Damaged };

PageRead readPage(Window& window, long pos, OggPage* page) {
    const uint8_t* h = window.at(pos, kHeaderBytes);
    if (!h) return PageRead::Short;
    const long segments = h[26];
    const uint8_t* table = window.at(pos, kHeaderBytes + segments);
    if (!table) return PageRead::Short;
    long body = 0;
    for (long i = 0; i < segments; ++i)
        body += table[kHeaderBytes + i];
    const long size = kHeaderBytes + segments + body;
    const uint8_t* bytes = window.at(pos, size);
    if (!bytes) return PageRead::Short;
    if (oggPageChecksum(bytes, size_t(size)) != le32(bytes + 22)) return PageRead::Damaged;
    page->offset = uint64_t(pos);
    page->size = uint32_t(size);
    page->flags = bytes[4] == 0 ? bytes[5] : 0xFF; // 0xFF: a version libogg refuses
    page->serial = le32(bytes + 14);
    page->sequence = le32(bytes + 18);
    page->lacing.assign(bytes + kHeaderBytes, bytes + kHeaderBytes + segments);
    page->body.assign(bytes + kHeaderBytes + segments, bytes + size);
    return PageRead::Ok;
}

// The packets of one logical stream, gathered from its first page on.
struct Gathering {
    int index = 0;
    uint32_t sequence = 0;
    bool partial = false;
    std::vector<uint8_t> packet;
};

class Gatherer {
  public:
    explicit Gatherer(OggPacketSink& sink) : _sink(sink) {}

    int page(const OggPage& page) {
        if (page.flags == 0xFF) return kOk;
        if (page.flags & kOggFirst) {
            _streams[page.serial] = Gathering{};
        } else {
            auto it = _streams.find(page.serial);
            if (it == _streams.end()) return kOk;
            // A lost page breaks the packet it was carrying, as in libogg.
            if (page.sequence != it->second.sequence + 1) dropPartial(it->second);
        }
        Gathering& g = _streams[page.serial];
        g.sequence = page.sequence;
        int result = segments(page, g);
        if (result != kOk || g.index >= _sink.wanted) _streams.erase(page.serial);
        return result;
    }

  private:
    static void dropPartial(Gathering& g) {
        g.partial = false;
        g.packet.clear();
    }

    int segments(const OggPage& page, Gathering& g) {
        size_t i = 0, at = 0;
        const bool continued = (page.flags & kOggContinued) != 0;
        if (!continued) dropPartial(g);
        // The tail of a packet whose start was lost is skipped.
        if (continued && !g.partial)
            for (; i < page.lacing.size(); at += page.lacing[i++])
                if (page.lacing[i] < 255) {
                    at += page.lacing[i++];
                    break;
                }
        for (; i < page.lacing.size() && g.index < _sink.wanted; at += page.lacing[i++]) {
            if (_sink.keep & (1u << g.index)) {
                if (g.packet.size() + page.lacing[i] > _sink.maxPacket) return _sink.tooLong;
                g.packet.insert(g.packet.end(), page.body.begin() + long(at),
                                page.body.begin() + long(at + page.lacing[i]));
            }
            g.partial = page.lacing[i] == 255;
            if (g.partial) continue;
            int result = _sink.packet(page.serial, g.index++, g.packet);
            if (result != kOk) return result;
            g.packet.clear();
        }
        return kOk;
    }

    OggPacketSink& _sink;
    std::map<uint32_t, Gathering> _streams;
};

} // namespace

uint32_t oggPageChecksum(const uint8_t* page, size_t size) {
    static const CrcTable table;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table.entry[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

int walkOggPackets(FILE* file, OggPacketSink& sink, int refusal) {
    Window window(file);
    Gatherer gatherer(sink);
    long next = 0, pageEnd = 0;
    int damaged = 0;
    for (long pos; (pos = window.find(next)) >= 0; next = pos + 1) {
        OggPage page;
        PageRead read = readPage(window, pos, &page);
        if (read == PageRead::Damaged && ++damaged > kMaxDamagedPages) return refusal;
        if (read != PageRead::Ok) continue;
        if (pos < pageEnd) return refusal;
        pageEnd = pos + long(page.size);
        int result = gatherer.page(page);
        if (result != kOk) return result;
    }
    return kOk;
}

} // namespace qaudio
