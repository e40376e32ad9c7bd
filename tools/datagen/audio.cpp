// Writes the samples as 16-bit mono WAV files and the songs as Ogg Vorbis
// (fixed stream serial numbers, so the bytes are the same on every run).
#include "tools/datagen/audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/datagen/sounds.h"

namespace datagen {
namespace {

// Writes the lowest `bytes` bytes of v, least significant first as WAV requires: put(f, 0x1234, 2)
// writes 0x34 then 0x12.
void put(std::FILE* f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(int((v >> (8 * i)) & 255), f);
}

std::int16_t toPcm(float v) {
    // Out-of-range samples are clamped first; scaling by 32767 keeps the range symmetric, so -1
    // gives -32767, never -32768, and 0.5 rounds to 16384.
    double x = std::clamp(double(v), -1.0, 1.0) * 32767.0;
    return std::int16_t(std::lround(x));
}

bool writeWav(const std::string& path, const Sound& s) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::uint32_t data = std::uint32_t(s.samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt chunk,
    // the 8-byte data header and the samples.
    put(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put(f, 16, 4);
    put(f, 1, 2); // PCM
    put(f, 1, 2); // mono
    put(f, std::uint32_t(s.rate), 4);
    // Byte rate and block align follow from one channel of 2-byte samples.
    put(f, std::uint32_t(s.rate * 2), 4);
    put(f, 2, 2);
    put(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    put(f, data, 4);
    for (float v : s.samples)
        put(f, std::uint16_t(toPcm(v)), 2);
    // Buffered output may only fail when the file is closed, so success rests on fclose.
    return std::fclose(f) == 0;
}

void writePages(ogg_stream_state& os, std::FILE* f, bool flush) {
    ogg_page page;
    // pageout emits only full pages, while flush also forces out a partial one; flush is used
    // after the headers and at the end so audio starts on a fresh page and nothing is left behind.
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        std::fwrite(page.header, 1, std::size_t(page.header_len), f);
        std::fwrite(page.body, 1, std::size_t(page.body_len), f);
    }
}

void encodeFrames(vorbis_dsp_state& vd, vorbis_block& vb, ogg_stream_state& os, std::FILE* f) {
    ogg_packet op;
    // Pulls every block the encoder can form from what has been written so far, turns each into
    // packets and pages, and writes the full pages at once.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            writePages(os, f, false);
        }
    }
}

bool writeOgg(const std::string& path, const Song& song, int serial) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, song.rate, 0.4f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", song.name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial makes the Ogg pages, and so the file bytes, the same on every run.
    ogg_stream_init(&os, serial);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    writePages(os, f, true);
    // Samples are interleaved L, R, so frames is half the count; 10000 frames go in as chunks of
    // 4096, 4096 and 1808.
    const std::size_t frames = song.stereo.size() / 2, chunk = 4096;
    for (std::size_t at = 0; at < frames; at += chunk) {
        std::size_t n = std::min(chunk, frames - at);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (std::size_t i = 0; i < n; ++i) {
            buf[0][i] = song.stereo[(at + i) * 2];
            buf[1][i] = song.stereo[(at + i) * 2 + 1];
        }
        vorbis_analysis_wrote(&vd, int(n));
        encodeFrames(vd, vb, os, f);
    }
    // Writing zero frames marks end of stream, so the encoder releases its remaining blocks for
    // the last encodeFrames and flush.
    vorbis_analysis_wrote(&vd, 0);
    encodeFrames(vd, vb, os, f);
    writePages(os, f, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

} // namespace

bool writeSounds(const std::string& dataDir) {
    std::vector<NamedSound> all = makeEffects();
    all.push_back(makeGetReady());
    all.push_back(makeCheer());
    // Stops at the first file that cannot be written and reports failure.
    for (const NamedSound& s : all) {
        std::string path = dataDir + "/" + s.name + ".wav";
        if (!writeWav(path, s.sound)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    const Song songs[2] = {makeMenuSong(), makeGameSong()};
    for (int i = 0; i < 2; ++i) {
        std::string path = dataDir + "/" + songs[i].name + ".ogg";
        // Each song gets its own serial: 0x51570001 for the menu song, 0x51570002 for the game
        // song.
        if (!writeOgg(path, songs[i], 0x51570001 + i)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace datagen
