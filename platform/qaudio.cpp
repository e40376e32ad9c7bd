// The library front: state, handles, error codes and the locking between the
// application's calls and the mixing thread. One lock guards everything; the
// mixing thread takes it only while it renders a block.
#include "platform/qaudio.h"
#include "platform/decoder.h"
#include "platform/mixer.h"
#include "platform/output.h"

#include <cmath>
#include <utility>
#include <mutex>
#include <unordered_map>

namespace qaudio {
namespace {

constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 192000;
// Upper bound on a sample's maxPlaybacks; each allowed playback gets one entry in
// SampleData::slots.
constexpr uint32_t kMaxPlaybacks = 65535;
constexpr size_t kMaxSampleBytes = 64u << 20; // decoded PCM of one sample
// Decoded PCM of all the samples loaded at once: a 32-bit process has about
// 2 GB for everything, and the library must leave most of it to its host.
constexpr size_t kMaxAllSamplesBytes = 256u << 20;
// Sample and stream volume settings are divided by this to give a mixing gain: a setting of 5000
// gives 0.5.
constexpr uint32_t kFullGlobalVolume = 10000;

// Only Running renders voices. Paused keeps the channels' playing flags; Stopped has had them
// cleared by Stop. ChannelPlay needs Running.
enum class OutputState { Running, Paused, Stopped };

struct ConfigRange {
    uint32_t option, min, max, initial;
};
// Library::config holds one value per row at the same index; configIndex maps an option to that
// index.
constexpr ConfigRange kConfigs[] = {
    {kConfigBuffer, 10, 5000, 500},
    {kConfigUpdatePeriod, 5, 100, 100},
    {kConfigSampleVolume, 0, kFullGlobalVolume, kFullGlobalVolume},
    {kConfigStreamVolume, 0, kFullGlobalVolume, kFullGlobalVolume},
    {kConfigUpdateThreads, 0, 32, 1},
};
constexpr size_t kConfigCount = sizeof kConfigs / sizeof kConfigs[0];

// The single library state, reached through lib(); the functions here read and write its fields
// only while holding lock.
struct Library {
    std::mutex lock;
    bool initialised = false;
    int device = kDeviceMemory;
    uint32_t rate = 0;
    OutputState output = OutputState::Stopped;
    uint32_t config[kConfigCount];
    // Shared, so that a sample's voices keep its PCM alive; SampleFree erases those voices along
    // with the entry.
    std::unordered_map<uint32_t, std::shared_ptr<SampleData>> samples;
    // Counted by capacity (pcmBytes); the check in SampleLoad keeps it at or under
    // kMaxAllSamplesBytes.
    size_t sampleBytes = 0; // decoded PCM of all of them
    // Sample channels and streams alike; handles come from the same counter as sample handles, and
    // newHandle checks both maps, so no handle is both.
    std::unordered_map<uint32_t, std::unique_ptr<Voice>> channels;
    uint32_t nextHandle = 1;
    std::unique_ptr<Output> out;
    // Scratch lists for rendering, kept to avoid allocating per block.
    std::vector<Voice*> mixVoices;
    std::vector<float> mixGains;

    Library() {
        for (size_t i = 0; i < kConfigCount; ++i)
            config[i] = kConfigs[i].initial;
    }
};

// Constructed on first use; the language makes that construction happen once even when several
// threads call it.
Library& lib() {
    static Library library;
    return library;
}

// Per thread: ErrorCode reports the result of the calling thread's last call, not another
// thread's.
thread_local int t_error = kOk;

// Returns false, so a function returning a handle that writes return fail(...) gives handle 0.
bool fail(int code) {
    t_error = code;
    return false;
}
bool ok() {
    t_error = kOk;
    return true;
}

// Runs one call of the library's front. Nothing is thrown across the
// library's boundary: the library throws nothing of its own, so what the
// standard library throws inside it is a failed allocation (bad_alloc,
// length_error), or, as rarely, a lock or thread the system would not give;
// each ends the call with the out-of-memory code, and `failed` as its result.
template <class Call> auto guarded(decltype(std::declval<Call>()()) failed, Call&& call) {
    try {
        return call();
    } catch (...) {
        t_error = kErrOutOfMemory;
        return failed;
    }
}

// Linear search over the five rows; gives -1 for an option not in the table.
int configIndex(uint32_t option) {
    for (size_t i = 0; i < kConfigCount; ++i)
        if (kConfigs[i].option == option) return int(i);
    return -1;
}

// Only for options the library itself names, which are always in the table.
uint32_t setting(const Library& l, uint32_t option) {
    return l.config[configIndex(option)];
}

// Skips 0, which stands for failure and for a free slot, and any value still in use; after
// 0xFFFFFFFF the counter wraps to 0, which is skipped.
uint32_t newHandle(Library& l) {
    for (;;) {
        uint32_t h = l.nextHandle++;
        if (h != 0 && !l.samples.count(h) && !l.channels.count(h)) return h;
    }
}

// Null for unknown handles, including sample handles, which live only in samples.
Voice* findChannel(Library& l, uint32_t handle) {
    auto it = l.channels.find(handle);
    return it == l.channels.end() ? nullptr : it->second.get();
}

// The caller holds the lock. Anything but Running gives silence and leaves every voice where it
// was. Gains are read on each call, so a sample volume of 2500 scales sample voices by 0.25 from
// the next block on.
void renderLocked(Library& l, int16_t* out, uint32_t frames) {
    if (l.output != OutputState::Running) {
        std::fill(out, out + 2 * size_t(frames), int16_t(0));
        return;
    }
    // Clearing keeps the capacity, so steady playback does not allocate.
    l.mixVoices.clear();
    l.mixGains.clear();
    float sampleGain = float(setting(l, kConfigSampleVolume)) / kFullGlobalVolume;
    float streamGain = float(setting(l, kConfigStreamVolume)) / kFullGlobalVolume;
    for (auto& entry : l.channels) {
        if (!entry.second->playing) continue;
        l.mixVoices.push_back(entry.second.get());
        l.mixGains.push_back(entry.second->isStream ? streamGain : sampleGain);
    }
    renderMix(l.mixVoices.data(), l.mixGains.data(), l.mixVoices.size(), out, frames, l.rate);
}

// Called on the mixing thread.
void renderForDevice(int16_t* out, uint32_t frames) {
    // The lock is taken for this one block and released before control returns to the output
    // thread.
    bool rendered = guarded(false, [&] {
        Library& l = lib();
        std::lock_guard<std::mutex> guard(l.lock);
        renderLocked(l, out, frames);
        return true;
    });
    // A caught exception may leave the block half written; the device gets silence instead.
    if (!rendered) std::fill(out, out + 2 * size_t(frames), int16_t(0));
}

// Frees the slot's previous channel and puts a new one there.
uint32_t takeSlot(Library& l, const std::shared_ptr<SampleData>& sample, size_t slot) {
    // The slot's earlier channel is destroyed here, so its old handle stops being valid even if
    // the application still holds it.
    if (sample->slots[slot] != 0) l.channels.erase(sample->slots[slot]);
    uint32_t handle = newHandle(l);
    l.channels[handle] = makeSampleVoice(sample);
    sample->slots[slot] = handle;
    return handle;
}

// A slot is free when its handle names no channel (0 included) or names a stopped one.
bool slotBusy(Library& l, uint32_t handle) {
    Voice* voice = findChannel(l, handle);
    return voice && voice->playing;
}

// Makes room for `values` values in pcm, growing its capacity by at most
// double and never past `limit` values; false when that is not enough.
bool growPcm(std::vector<int16_t>& pcm, size_t values, size_t limit) {
    // Example: with capacity 8192, values 12288 and a large limit, 16384 are reserved; resize then
    // makes room past the decoded frames for the next read to fill.
    if (values > limit) return false;
    if (values > pcm.capacity()) pcm.reserve(std::min(limit, std::max(values, 2 * pcm.capacity())));
    pcm.resize(values);
    return true;
}

// Decodes a whole file into at most `limitBytes` of PCM.
std::shared_ptr<SampleData> decodeSample(const char* path, uint32_t maxPlaybacks, uint32_t flags,
                                         size_t limitBytes, int* error) {
    // prescan is off: the whole file is read below, which gives the exact length anyway.
    std::unique_ptr<Decoder> decoder = openDecoder(path, false, error);
    if (!decoder) return nullptr;
    auto sample = std::make_shared<SampleData>();
    sample->channels = decoder->channels();
    sample->rate = decoder->rate();
    // limit counts int16 values, not bytes.
    const size_t ch = size_t(sample->channels), limit = limitBytes / sizeof(int16_t);
    size_t frames = 0;
    for (;;) {
        // Before each read, room for one more chunk is made: stereo starting at frame 0 needs 8192
        // values. A file whose PCM would pass the limit fails with the out-of-memory code.
        if (!growPcm(sample->pcm, (frames + kStreamChunkFrames) * ch, limit)) {
            *error = kErrOutOfMemory;
            return nullptr;
        }
        int got = decoder->read(sample->pcm.data() + frames * ch, kStreamChunkFrames);
        if (got < 0) {
            *error = kErrFileFormat;
            return nullptr;
        }
        if (got == 0) break;
        frames += size_t(got);
    }
    // A file that decodes to no frames is refused, so frames - 1 below is never negative.
    if (frames == 0) {
        *error = kErrFileFormat;
        return nullptr;
    }
    // The guard frame: a copy of the last one.
    sample->pcm.resize((frames + 1) * ch);
    for (size_t c = 0; c < ch; ++c)
        sample->pcm[frames * ch + c] = sample->pcm[(frames - 1) * ch + c];
    // The size was at least frames + 4096 frames, so the resize above only shrinks. shrink_to_fit
    // is only a request, and pcmBytes counts whatever capacity remains.
    sample->pcm.shrink_to_fit();
    sample->frames = uint32_t(frames);
    sample->flags = flags;
    // One slot per allowed playback, all free (0).
    sample->slots.assign(maxPlaybacks, 0);
    return sample;
}

// Capacity, not size: the bytes actually held. SampleLoad adds this and SampleFree subtracts it.
size_t pcmBytes(const SampleData& sample) {
    return sample.pcm.capacity() * sizeof(int16_t);
}

// NaN is refused because the clamps would pass it through unchanged. ChannelGetAttribute passes 0
// so that only attrib is checked.
bool validAttribute(uint32_t attrib, float value) {
    return attrib >= kAttribFrequency && attrib <= kAttribPan && !std::isnan(value);
}

} // namespace

uint32_t GetVersion() {
    return kVersion;
}

int ErrorCode() {
    return t_error;
}

namespace {

// window is not used. An output thread that starts rendering before this returns waits on the
// lock, and by then finds the library Running.
bool init(int device, uint32_t rate, void* /*window*/) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (l.initialised) return fail(kErrAlreadyInitialised);
    if (rate < kMinRate || rate > kMaxRate) return fail(kErrBadParameter);
    if (device == kDeviceDefault) {
        int error = kOk;
        l.out = openSystemOutput(rate, setting(l, kConfigBuffer), setting(l, kConfigUpdatePeriod),
                                 renderForDevice, &error);
        // On failure nothing is kept, and the library stays uninitialised.
        if (!l.out) return fail(error);
    } else if (device != kDeviceMemory) {
        return fail(kErrNoDevice);
    }
    l.initialised = true;
    l.device = device;
    l.rate = rate;
    l.output = OutputState::Running;
    return ok();
}

} // namespace

bool Init(int device, uint32_t rate, void* window) {
    return guarded(false, [&] { return init(device, rate, window); });
}

bool Free() {
    Library& l = lib();
    std::unique_ptr<Output> out;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised) return fail(kErrNotInitialised);
        out = std::move(l.out);
    }
    // The thread takes the lock to render: stop it outside the lock.
    out.reset();
    std::lock_guard<std::mutex> guard(l.lock);
    // Erasing the channels destroys the stream decoders, which closes their files; a sample's PCM
    // goes once its last voice is gone.
    l.channels.clear();
    l.samples.clear();
    l.sampleBytes = 0;
    l.initialised = false;
    l.output = OutputState::Stopped;
    return ok();
}

// Works before Init too. Limits are inclusive. Buffer and period changes reach a running output at
// once; volume changes take effect at the next rendered block.
bool SetConfig(uint32_t option, uint32_t value) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    int i = configIndex(option);
    if (i < 0) return fail(kErrBadParameter);
    if (value < kConfigs[i].min || value > kConfigs[i].max) return fail(kErrBadParameter);
    l.config[i] = value;
    if (l.out && (option == kConfigBuffer || option == kConfigUpdatePeriod))
        l.out->setTiming(setting(l, kConfigBuffer), setting(l, kConfigUpdatePeriod));
    return ok();
}

// ~0u marks an unknown option; Init is not needed.
uint32_t GetConfig(uint32_t option) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    int i = configIndex(option);
    if (i < 0) {
        fail(kErrBadParameter);
        return ~0u;
    }
    ok();
    return l.config[i];
}

// Positions are kept: ChannelPlay without restart resumes a stopped channel where it was. reset
// drops what the output has queued.
bool Stop() {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    l.output = OutputState::Stopped;
    for (auto& entry : l.channels)
        entry.second->playing = false;
    if (l.out) l.out->reset();
    return ok();
}

// Channels stopped by Stop stay stopped until ChannelPlay is called.
bool Start() {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    l.output = OutputState::Running;
    if (l.out) l.out->resume();
    return ok();
}

// A Stopped library stays Stopped. Playing flags stay set, so ChannelIsActive reports those
// channels as paused.
bool Pause() {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    if (l.output == OutputState::Running) l.output = OutputState::Paused;
    if (l.out) l.out->pause();
    return ok();
}

// The ms argument is not used; on the memory device this only checks Init.
bool Update(uint32_t /*ms*/) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    if (l.out) l.out->update();
    return ok();
}

// The lock is held only around the checks and the insertion. Decoding runs without it, so the room
// is measured again afterwards.
uint32_t SampleLoad(const char* path, uint32_t maxPlaybacks, uint32_t flags) {
    return guarded(0u, [&]() -> uint32_t {
        Library& l = lib();
        size_t room = 0;
        {
            std::lock_guard<std::mutex> guard(l.lock);
            if (!l.initialised) return fail(kErrNotInitialised);
            // This cannot underflow: the check below keeps sampleBytes at or under the cap.
            room = kMaxAllSamplesBytes - l.sampleBytes;
        }
        // Only kSampleOverridePos may be set; maxPlaybacks runs from 1 to 65535.
        if (maxPlaybacks < 1 || maxPlaybacks > kMaxPlaybacks || (flags & ~kSampleOverridePos) != 0)
            return fail(kErrBadParameter);
        // Decoding takes a while; the mixing thread goes on meanwhile.
        int error = kOk;
        // The limit is the smaller of 64 MiB and the room left: with 10 MiB left, a file that
        // needs more fails with the out-of-memory code.
        std::shared_ptr<SampleData> sample =
            decodeSample(path, maxPlaybacks, flags, std::min(kMaxSampleBytes, room), &error);
        if (!sample) return fail(error);
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised) return fail(kErrNotInitialised);
        // Another thread may have loaded samples meanwhile.
        const size_t bytes = pcmBytes(*sample);
        if (bytes > kMaxAllSamplesBytes - l.sampleBytes) return fail(kErrOutOfMemory);
        uint32_t handle = newHandle(l);
        l.samples[handle] = std::move(sample);
        l.sampleBytes += bytes;
        ok();
        return handle;
    });
}

namespace {

// The first free slot wins. Otherwise, with kSampleOverridePos, the slot whose channel has played
// longest is replaced: played counts of 100, 400 and 250 frames pick slot 1, and ties keep the
// earlier slot. The new channel is stopped at its start.
uint32_t sampleGetChannel(uint32_t sampleHandle) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    auto it = l.samples.find(sampleHandle);
    if (it == l.samples.end()) return fail(kErrBadHandle);
    const std::shared_ptr<SampleData>& sample = it->second;
    size_t longest = 0;
    uint64_t longestPlayed = 0;
    for (size_t slot = 0; slot < sample->slots.size(); ++slot) {
        uint32_t handle = sample->slots[slot];
        if (!slotBusy(l, handle)) {
            ok();
            return takeSlot(l, sample, slot);
        }
        // Not null, because slotBusy found this channel.
        uint64_t played = findChannel(l, handle)->playedFrames;
        if (slot == 0 || played > longestPlayed) {
            longest = slot;
            longestPlayed = played;
        }
    }
    if (!(sample->flags & kSampleOverridePos)) return fail(kErrNoFreeChannel);
    ok();
    return takeSlot(l, sample, longest);
}

} // namespace

uint32_t SampleGetChannel(uint32_t sampleHandle) {
    return guarded(0u, [&] { return sampleGetChannel(sampleHandle); });
}

// The channels of every slot are erased too, playing or not, so their handles become invalid.
bool SampleFree(uint32_t sampleHandle) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    auto it = l.samples.find(sampleHandle);
    if (it == l.samples.end()) return fail(kErrBadHandle);
    for (uint32_t handle : it->second->slots)
        if (handle != 0) l.channels.erase(handle);
    // The same capacity count SampleLoad added, since the PCM is not changed after loading.
    l.sampleBytes -= pcmBytes(*it->second);
    l.samples.erase(it);
    return ok();
}

// The file is opened and sniffed without the lock, so Free may run meanwhile, hence the second
// check. The new stream is stopped at its start.
uint32_t StreamCreateFile(const char* path, uint32_t flags) {
    return guarded(0u, [&]() -> uint32_t {
        Library& l = lib();
        {
            std::lock_guard<std::mutex> guard(l.lock);
            if (!l.initialised) return fail(kErrNotInitialised);
        }
        if ((flags & ~(kLoop | kStreamPrescan)) != 0) return fail(kErrBadParameter);
        int error = kOk;
        // A stream's length is what its file holds: an MP3 file's frames are
        // counted (what its headers claim is not taken), with or without
        // kStreamPrescan.
        std::unique_ptr<Decoder> decoder = openDecoder(path, true, &error);
        if (!decoder) return fail(error);
        std::unique_ptr<Voice> voice = makeStreamVoice(std::move(decoder), (flags & kLoop) != 0);
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised) return fail(kErrNotInitialised);
        uint32_t handle = newHandle(l);
        l.channels[handle] = std::move(voice);
        ok();
        return handle;
    });
}

bool StreamFree(uint32_t stream) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    Voice* voice = findChannel(l, stream);
    // A sample's channel is refused here; SampleFree removes those.
    if (!voice || !voice->isStream) return fail(kErrBadHandle);
    l.channels.erase(stream);
    return ok();
}

// A slide time of 0 sets the value at once and cancels any slide in progress.
bool ChannelSetAttribute(uint32_t channel, uint32_t attrib, float value) {
    return ChannelSlideAttribute(channel, attrib, value, 0);
}

// During a slide this is the current value. Frequency 0 means the source's own rate and is
// reported as that rate, for example 44100.
bool ChannelGetAttribute(uint32_t channel, uint32_t attrib, float* value) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle);
    if (!validAttribute(attrib, 0) || !value) return fail(kErrBadAttribute);
    *value = *attributeOf(*voice, int(attrib) - 1);
    if (attrib == kAttribFrequency && *value == 0) *value = float(voice->sourceRate);
    return ok();
}

// The value is clamped first, and a frequency of 0 or less means the source's rate. A 500 ms slide
// at 48000 Hz spans 24000 frames, advanced once per mix block and only while the channel plays.
bool ChannelSlideAttribute(uint32_t channel, uint32_t attrib, float value, uint32_t timeMs) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle);
    if (!validAttribute(attrib, value)) return fail(kErrBadAttribute);
    int index = int(attrib) - 1;
    startSlide(*voice, index, clampAttribute(index, value), timeMs, l.rate);
    return ok();
}

// Needs Running, so a paused library refuses with kErrNotStarted. Without restart, a stopped
// channel resumes where it was.
bool ChannelPlay(uint32_t channel, bool restart) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle);
    if (l.output != OutputState::Running) return fail(kErrNotStarted);
    // A channel that ran out starts again from the beginning.
    if ((restart || voice->ended) && !rewindVoice(*voice)) return fail(kErrFileFormat);
    // A channel that is already playing keeps its count, which sampleGetChannel compares when
    // choosing a slot to replace.
    if (restart || !voice->playing) voice->playedFrames = 0;
    voice->playing = true;
    return ok();
}

bool ChannelStop(uint32_t channel) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle);
    voice->playing = false;
    return ok();
}

// kActiveStopped is returned both for a bad handle and for a stopped channel; only ErrorCode tells
// the two apart.
uint32_t ChannelIsActive(uint32_t channel) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    Voice* voice = l.initialised ? findChannel(l, channel) : nullptr;
    if (!voice) {
        fail(l.initialised ? kErrBadHandle : kErrNotInitialised);
        return kActiveStopped;
    }
    ok();
    if (!voice->playing) return kActiveStopped;
    return l.output == OutputState::Paused ? kActivePaused : kActivePlaying;
}

// Only kPosBytes is accepted. The byte count is frames × channels × 2, so 44100 stereo frames give
// 176400. A decoder that cannot tell its length gives kErrNotAvailable.
uint64_t ChannelGetLength(uint32_t channel, uint32_t mode) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised), kLengthUnknown;
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle), kLengthUnknown;
    if (mode != kPosBytes) return fail(kErrBadParameter), kLengthUnknown;
    int64_t frames = voice->isStream ? voice->decoder->lengthFrames() : voice->sample->frames;
    if (frames < 0) return fail(kErrNotAvailable), kLengthUnknown;
    ok();
    return uint64_t(frames) * uint64_t(voice->channels) * sizeof(int16_t);
}

// Uses the source rate, not the frequency attribute: 176400 bytes of 44100 Hz stereo give 1.0 s.
double ChannelBytes2Seconds(uint32_t channel, uint64_t bytes) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised), -1.0;
    Voice* voice = findChannel(l, channel);
    if (!voice) return fail(kErrBadHandle), -1.0;
    if (bytes == kLengthUnknown) return fail(kErrBadParameter), -1.0;
    ok();
    return double(bytes) / (double(voice->channels) * sizeof(int16_t) * voice->sourceRate);
}

// Only on the memory device. out receives 2 × frames interleaved values; a library that is not
// Running fills it with silence.
bool RenderToMemory(int16_t* out, uint32_t frames) {
    Library& l = lib();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised) return fail(kErrNotInitialised);
    if (l.device != kDeviceMemory || !out) return fail(kErrNotAvailable);
    renderLocked(l, out, frames);
    return ok();
}

} // namespace qaudio
