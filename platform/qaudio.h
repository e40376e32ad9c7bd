// qaudio: the project's small audio library. Decodes WAV (PCM 8/16-bit, mono
// or stereo), Ogg Vorbis and MP3 files into samples and streams, resamples
// them to the output rate, applies volume and pan, and mixes everything into
// 16-bit stereo. Output goes to the system's sound device on a mixing thread
// of the library's own (Windows: waveOut), or into memory on the memory
// device, where the caller renders (tests, the benchmark, tools).
//
// Every function is safe to call from one application thread while the
// mixing thread runs; the two share data only inside the library.
// Functions that fail return 0 / false and set the code read by ErrorCode.
#pragma once
#include <cstdint>

namespace qaudio {

// GetVersion: high word = major.minor (0x0204), low word = build.
constexpr uint32_t kVersion = 0x02040001;

// Devices for Init.
constexpr int kDeviceDefault = -1; // the system's default output device
constexpr int kDeviceMemory = 0;   // no device: the caller renders with RenderToMemory

// Options for SetConfig.
constexpr uint32_t kConfigBuffer = 0;         // ms of audio queued for the device, 10-5000
constexpr uint32_t kConfigUpdatePeriod = 1;   // ms between mixing thread top-ups, 5-100
constexpr uint32_t kConfigSampleVolume = 4;   // global sample volume, 0-10000
constexpr uint32_t kConfigStreamVolume = 5;   // global stream volume, 0-10000
constexpr uint32_t kConfigUpdateThreads = 24; // mixing threads wanted, 0-32 (one is used)

// Flags.
constexpr uint32_t kLoop = 4;                    // streams: start over at the end, without a gap
constexpr uint32_t kSampleOverridePos = 0x10000; // samples: at the playback limit, take over
                                                 // the channel that has played longest
constexpr uint32_t kStreamPrescan = 0x20000;     // streams: scan the whole file for its length
                                                 // (MP3 streams are always scanned)

// Channel attributes.
constexpr uint32_t kAttribFrequency = 1; // Hz; 0 = the source's own rate
constexpr uint32_t kAttribVolume = 2;    // 0 silent .. 1 full
constexpr uint32_t kAttribPan = 3;       // -1 left .. 0 centre .. 1 right

// ChannelIsActive results.
constexpr uint32_t kActiveStopped = 0;
constexpr uint32_t kActivePlaying = 1;
constexpr uint32_t kActivePaused = 3; // playing, but the output is paused

// ChannelGetLength mode and its failure value.
constexpr uint32_t kPosBytes = 0;
constexpr uint64_t kLengthUnknown = ~uint64_t(0);

// Error codes.
enum Error : int {
    kOk = 0,
    kErrNotInitialised = 1,
    kErrAlreadyInitialised = 2,
    kErrNoDevice = 3,
    kErrBadHandle = 4,
    kErrFileOpen = 5,
    kErrFileFormat = 6,
    kErrOutOfMemory = 7,
    kErrNoFreeChannel = 8,
    kErrNotStarted = 9, // the output is paused or stopped
    kErrBadAttribute = 10,
    kErrBadParameter = 11,
    kErrNotAvailable = 12,
    kErrFileLimits = 13, // the file claims more than any encoder writes (refused unread)
};

uint32_t GetVersion();

// Starts the library on a device at an output rate (8000-192000 Hz). The
// window handle is accepted for the system's benefit and may be null. The
// output is started at once.
bool Init(int device, uint32_t rate, void* window);
bool SetConfig(uint32_t option, uint32_t value);
uint32_t GetConfig(uint32_t option); // ~0u for an unknown option
// Frees every sample, channel and stream and closes the device.
bool Free();
bool Stop();  // stops the output and every channel
bool Start(); // starts or resumes the output
bool Pause(); // pauses the output; channels keep their places
// Lets the mixing thread top up the device buffer now.
bool Update(uint32_t ms);

// Loads and decodes a whole file (WAV, Ogg Vorbis or MP3, told by content).
// maxPlaybacks: 1-65535 channels of the sample at once.
uint32_t SampleLoad(const char* path, uint32_t maxPlaybacks, uint32_t flags);
// A new channel of the sample, stopped at its start; 0 when the sample's
// playbacks are all in use (without kSampleOverridePos).
uint32_t SampleGetChannel(uint32_t sample);
bool SampleFree(uint32_t sample);

// A stream decodes its file while it plays; flags kLoop, kStreamPrescan.
uint32_t StreamCreateFile(const char* path, uint32_t flags);
bool StreamFree(uint32_t stream);

// Channels: sample channels and streams.
bool ChannelSetAttribute(uint32_t channel, uint32_t attrib, float value);
bool ChannelGetAttribute(uint32_t channel, uint32_t attrib, float* value);
// Moves an attribute linearly to value over timeMs of output time.
bool ChannelSlideAttribute(uint32_t channel, uint32_t attrib, float value, uint32_t timeMs);
// Fails with kErrNotStarted while the output is paused or stopped.
bool ChannelPlay(uint32_t channel, bool restart);
bool ChannelStop(uint32_t channel);
uint32_t ChannelIsActive(uint32_t channel);
// Length of the source in bytes of 16-bit PCM at its own rate and channels.
uint64_t ChannelGetLength(uint32_t channel, uint32_t mode);
// Seconds of a byte count of the channel's source; negative on failure.
double ChannelBytes2Seconds(uint32_t channel, uint64_t bytes);

int ErrorCode(); // the result of the last call on this thread

// Memory device only: mixes frames of 16-bit stereo into out (2 x frames
// values). Renders silence, without advancing, while the output is paused or
// stopped.
bool RenderToMemory(int16_t* out, uint32_t frames);

} // namespace qaudio
