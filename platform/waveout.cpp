// Output through the Windows waveOut interface. A thread of the library's own
// wakes every update period (or at once on Update), renders 10 ms blocks
// through the library and queues them until two update periods of audio,
// at most the buffer length, are waiting at the device.
#include "platform/output.h"
#include "platform/qaudio.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace qaudio {
namespace {

// The ring holds 5000 / 10 = 500 blocks of 10 ms each, enough for a 5-second buffer. At least 2
// blocks, 20 ms, are kept queued.
constexpr uint32_t kBlockMs = 10;
constexpr uint32_t kMaxBlocks = 5000 / kBlockMs; // the longest buffer
constexpr uint32_t kMinQueuedBlocks = 2;

// The worker thread fills the ring. _device serializes the calls that touch queued audio, between
// that thread and the pause, resume and reset methods.
class WaveOutOutput : public Output {
  public:
    WaveOutOutput(uint32_t rate, RenderFunction render) : _rate(rate), _render(render) {}

    int open(uint32_t bufferMs, uint32_t periodMs) {
        if (waveOutGetNumDevs() == 0) return kErrNoDevice;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = _rate;
        format.wBitsPerSample = 16;
        // 2 channels of 2 bytes each.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = _rate * 4;
        // CALLBACK_NULL asks for no notifications, so the thread finds free blocks by their
        // WHDR_DONE flag.
        if (waveOutOpen(&_wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            _wave = nullptr;
            return kErrNoDevice;
        }
        // For example, 44100 Hz gives 441 frames per block. Very low rates still get 1 frame.
        _blockFrames = std::max<uint32_t>(1, _rate * kBlockMs / 1000);
        _blocks.resize(kMaxBlocks);
        _headers.assign(kMaxBlocks, WAVEHDR{});
        for (uint32_t i = 0; i < kMaxBlocks; ++i) {
            _blocks[i].assign(size_t(_blockFrames) * 2, 0);
            _headers[i].lpData = reinterpret_cast<LPSTR>(_blocks[i].data());
            _headers[i].dwBufferLength = _blockFrames * 4;
            waveOutPrepareHeader(_wave, &_headers[i], sizeof(WAVEHDR));
            // A freshly prepared header lacks WHDR_DONE. Setting it lets topUp take every block as
            // free.
            _headers[i].dwFlags |= WHDR_DONE; // free to fill
        }
        setTiming(bufferMs, periodMs);
        // An auto-reset event, so each SetEvent ends one wait early.
        _wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!_wake) return kErrNoDevice;
        _thread = std::thread([this] { run(); });
        return kOk;
    }

    // The thread is joined before the device is reset, so no waveOutWrite can run afterwards.
    // waveOutReset returns every queued block before headers are unprepared.
    ~WaveOutOutput() override {
        if (_thread.joinable()) {
            _quit = true;
            SetEvent(_wake);
            _thread.join();
        }
        if (_wake) CloseHandle(_wake);
        if (!_wave) return;
        waveOutReset(_wave);
        for (WAVEHDR& header : _headers)
            waveOutUnprepareHeader(_wave, &header, sizeof(WAVEHDR));
        waveOutClose(_wave);
    }

    void pause() override {
        std::lock_guard<std::mutex> guard(_device);
        waveOutPause(_wave);
    }
    void resume() override {
        std::lock_guard<std::mutex> guard(_device);
        waveOutRestart(_wave);
    }
    void reset() override {
        std::lock_guard<std::mutex> guard(_device);
        // Drops what is queued and leaves the device paused until resume().
        waveOutReset(_wave);
        waveOutPause(_wave);
    }
    void setTiming(uint32_t bufferMs, uint32_t periodMs) override {
        // Fields are atomic because the worker thread reads them. For example, a 200 ms buffer
        // with a 50 ms period gives 100 / 10 = 10 blocks, and a 15 ms buffer gives 1, clamped up
        // to 2.
        uint32_t queued = std::min(bufferMs, 2 * periodMs) / kBlockMs;
        _targetBlocks = std::clamp(queued, kMinQueuedBlocks, kMaxBlocks);
        _periodMs = periodMs;
    }
    void update() override { SetEvent(_wake); }

  private:
    uint32_t queuedBlocks() const {
        uint32_t queued = 0;
        for (const WAVEHDR& header : _headers)
            if (!(header.dwFlags & WHDR_DONE)) ++queued;
        return queued;
    }

    // Renders into free blocks until the queue holds the target.
    void topUp() {
        uint32_t queued = queuedBlocks();
        // Blocks return from the device in the order they were queued, so the walk from _next
        // stops at the first one still playing.
        for (uint32_t i = 0; i < kMaxBlocks && queued < _targetBlocks; ++i) {
            WAVEHDR& header = _headers[_next];
            if (!(header.dwFlags & WHDR_DONE)) break; // the device still plays it
            // Rendering happens outside the lock, so pause and reset are not held up by it.
            _render(_blocks[_next].data(), _blockFrames);
            {
                std::lock_guard<std::mutex> guard(_device);
                // If the write fails, the flag is restored so the block is offered again.
                header.dwFlags &= ~WHDR_DONE;
                if (waveOutWrite(_wave, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
                    header.dwFlags |= WHDR_DONE;
            }
            _next = (_next + 1) % kMaxBlocks;
            ++queued;
        }
    }

    void run() {
        while (!_quit) {
            topUp();
            // Sleeps a period, or less when update() or the destructor signals.
            WaitForSingleObject(_wake, _periodMs.load());
        }
    }

    uint32_t _rate;
    RenderFunction _render;
    HWAVEOUT _wave = nullptr;
    HANDLE _wake = nullptr;
    std::mutex _device;
    std::thread _thread;
    std::atomic<bool> _quit{false};
    std::atomic<uint32_t> _targetBlocks{kMinQueuedBlocks};
    std::atomic<uint32_t> _periodMs{100};
    uint32_t _blockFrames = 0;
    uint32_t _next = 0;
    std::vector<std::vector<int16_t>> _blocks;
    std::vector<WAVEHDR> _headers;
};

} // namespace

// Returns nullptr on failure. Whatever open() did acquire is released by the destructor.
std::unique_ptr<Output> openSystemOutput(uint32_t rate, uint32_t bufferMs, uint32_t periodMs,
                                         RenderFunction render, int* error) {
    auto output = std::make_unique<WaveOutOutput>(rate, render);
    *error = output->open(bufferMs, periodMs);
    if (*error != kOk) return nullptr;
    return output;
}

} // namespace qaudio
