/*
 * Opens an OpenAL output by falling back in steps: the default device, then a loopback device the
 * game renders itself, then no context at all. Open picks the step and records it in _kind, which
 * Advance reads to decide whether there is anything to render. Device and context are stored only
 * once both exist, and the destructor releases them.
 */
#include "platform/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>

#include "engine/base/log.h"

namespace platform {
namespace {

// Filled by FindLoopbackFunctions, which must succeed before OpenLoopback or Advance calls through
// them.
LPALCLOOPBACKOPENDEVICESOFT openLoopback = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

bool FindLoopbackFunctions() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // The format query is not required: OpenLoopback skips that check when its pointer is null.
    return openLoopback && renderSamples;
}

// The game sends nothing to effect slots: without sends every voice is smaller (about 0.7 MB
// over OpenAL Soft's 256 voices) and the mix is the same.
constexpr ALCint kNoSends[] = {ALC_MAX_AUXILIARY_SENDS, 0};

}  // namespace

// Never returns null: when both attempts fail, the device keeps Kind::None and a null context,
// which HasContext reports.
std::unique_ptr<AudioDevice> AudioDevice::Open(bool forceLoopback) {
    std::unique_ptr<AudioDevice> device(new AudioDevice);
    if (!forceLoopback) {
        if (ALCdevice* speakers = alcOpenDevice(nullptr)) {
            const ALCint attributes[] = {kNoSends[0], kNoSends[1], 0};
            if (ALCcontext* context = alcCreateContext(speakers, attributes)) {
                alcMakeContextCurrent(context);
                device->_device = speakers;
                device->_context = context;
                device->_kind = Kind::Speakers;
                return device;
            }
            alcCloseDevice(speakers);
        }
        engine::Log::Warning("no sound device; the game plays on silently", "Audio");
    }
    if (!device->OpenLoopback()) {
        engine::Log::Warning("no loopback sound device either; sounds run without OpenAL", "Audio");
    }
    return device;
}

bool AudioDevice::OpenLoopback() {
    if (!FindLoopbackFunctions()) return false;
    ALCdevice* loopback = openLoopback(nullptr);
    if (!loopback) return false;
    // Key and value pairs ended by a zero. The format must match the buffer Advance hands over:
    // two floats a frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kLoopbackRate,
                                 kNoSends[0],
                                 kNoSends[1],
                                 0};
    if (isFormatSupported &&
        !isFormatSupported(loopback, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(loopback);
        return false;
    }
    ALCcontext* context = alcCreateContext(loopback, attributes);
    if (!context) {
        alcCloseDevice(loopback);
        return false;
    }
    alcMakeContextCurrent(context);
    _device = loopback;
    _context = context;
    _kind = Kind::Loopback;
    return true;
}

AudioDevice::~AudioDevice() {
    if (_context) {
        // The context must stop being current before it is destroyed, and be destroyed before its
        // device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(_context));
    }
    if (_device) alcCloseDevice(static_cast<ALCdevice*>(_device));
}

void AudioDevice::Advance(double seconds) {
    if (_kind != Kind::Loopback || seconds <= 0) return;
    // The fraction of a frame carries over, so short steps lose no time: 0.0001 s owes 4.41
    // frames, renders 4 and leaves 0.41 for the next call.
    _owed += seconds * kLoopbackRate;
    const auto frames = static_cast<long long>(std::floor(_owed));
    if (frames <= 0) return;
    _owed -= static_cast<double>(frames);
    // Render in slices so that a long frame (a stall, a skipped minute) needs little memory.
    constexpr long long kSlice = 4096;
    // 10000 frames go as 4096, 4096 and 1808; _mix is overwritten each time, so LastMix then holds
    // just the final 1808.
    for (long long done = 0; done < frames; done += kSlice) {
        const long long count = std::min(kSlice, frames - done);
        _mix.resize(static_cast<size_t>(count) * 2);
        renderSamples(static_cast<ALCdevice*>(_device), _mix.data(), static_cast<ALCsizei>(count));
    }
    _rendered += frames;
}

}  // namespace platform
