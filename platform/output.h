// Output to the system's sound device: a mixing thread that pulls rendered
// audio from the library and keeps the device fed.
#pragma once
#include <cstdint>
#include <memory>

namespace qaudio {

// Renders `frames` frames of 16-bit stereo; called on the mixing thread.
using RenderFunction = void (*)(int16_t* out, uint32_t frames);

class Output {
  public:
    virtual ~Output() = default; // stops the thread and closes the device
    virtual void pause() = 0;    // holds what is queued
    virtual void resume() = 0;
    virtual void reset() = 0; // drops what is queued and holds
    virtual void setTiming(uint32_t bufferMs, uint32_t periodMs) = 0;
    virtual void update() = 0; // top the queue up now
};

// Opens the default device at `rate` and starts its thread, or returns null
// with *error set (kErrNoDevice when the system has no usable device).
std::unique_ptr<Output> openSystemOutput(uint32_t rate, uint32_t bufferMs, uint32_t periodMs,
                                         RenderFunction render, int* error);

} // namespace qaudio
