// The sound layer's table of audio library calls.
#include "game/screens/sound/audiolibrary.h"

#include "platform/qaudio.h"

// Aggregate initialization is positional, so this list must follow the member order of
// AudioLibrary. Two swapped entries with the same signature would still compile.
const AudioLibrary kProjectAudioLibrary = {
    qaudio::GetVersion,
    qaudio::Init,
    qaudio::SetConfig,
    qaudio::Free,
    qaudio::Stop,
    qaudio::Start,
    qaudio::Pause,
    qaudio::Update,
    qaudio::SampleLoad,
    qaudio::SampleGetChannel,
    qaudio::SampleFree,
    qaudio::StreamCreateFile,
    qaudio::StreamFree,
    qaudio::ChannelSetAttribute,
    qaudio::ChannelSlideAttribute,
    qaudio::ChannelPlay,
    qaudio::ChannelStop,
    qaudio::ChannelIsActive,
    qaudio::ChannelGetLength,
    qaudio::ChannelBytes2Seconds,
    qaudio::ErrorCode,
};

// This is a modifiable copy, so a test can overwrite it with a recorder and later put the library
// back by assigning kProjectAudioLibrary.
AudioLibrary g_audioLibrary = kProjectAudioLibrary;
