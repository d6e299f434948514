#include "engine/audio/audio_output.h"

#include <algorithm>
#include <vector>

namespace engine::audio {
namespace {

uint64_t lastSerial = 0;

// Never freed: clips held by statics free their buffers at exit, after ordinary statics.
std::vector<const AudioOutput*>& OpenOutputs() {
    static auto* outputs = new std::vector<const AudioOutput*>();
    return *outputs;
}

}  // namespace

AudioOutput::AudioOutput() : _serial(++lastSerial) { OpenOutputs().push_back(this); }

AudioOutput::~AudioOutput() { std::erase(OpenOutputs(), this); }

bool AudioOutput::IsOpen(uint64_t serial) {
    if (serial == 0) return false;
    const auto& outputs = OpenOutputs();
    const auto found = std::find_if(outputs.begin(), outputs.end(),
                                    [&](const AudioOutput* o) { return o->Serial() == serial; });
    return found != outputs.end() && (*found)->HasContext();
}

}  // namespace engine::audio
