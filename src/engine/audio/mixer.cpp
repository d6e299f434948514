/*
 * Works out the gain of nested sound groups by multiplying linear factors up the parent chain, and
 * keeps that chain free of loops so the walk ends.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

void MixerGroup::SetVolumeDecibels(float decibels) {
    // std::clamp would let NaN through, so it is made silence first.
    _decibels =
        std::isnan(decibels) ? kSilentDecibels : std::clamp(decibels, kSilentDecibels, 20.0f);
}

float MixerGroup::DecibelsToGain(float decibels) {
    if (decibels <= kSilentDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float MixerGroup::GainToDecibels(float gain) {
    // Written as a negation so that NaN counts as silent too.
    if (!(gain > 0.0f)) return kSilentDecibels;
    return std::max(kSilentDecibels, 20.0f * std::log10(gain));
}

float MixerGroup::Gain() const {
    float gain = 1.0f;
    for (const MixerGroup* group = this; group; group = group->_parent) {
        if (group->_muted) return 0.0f;
        gain *= DecibelsToGain(group->_decibels);
    }
    return gain;
}

Mixer::Mixer() { _groups.push_back(std::make_unique<MixerGroup>("Master", nullptr)); }

MixerGroup* Mixer::Find(std::string_view name) {
    for (const auto& group : _groups) {
        if (group->Name() == name) return group.get();
    }
    return nullptr;
}

MixerGroup& Mixer::Group(std::string_view name, MixerGroup* parent) {
    if (MixerGroup* found = Find(name)) {
        bool loops = false;
        // Starts at `parent` itself, so a group can't become its own parent either. Master stays
        // on top, being above the groups made here by default.
        for (const MixerGroup* above = parent; above && !loops; above = above->_parent)
            loops = above == found;
        if (parent && !loops) found->_parent = parent;
        return *found;
    }
    return *_groups.emplace_back(
        std::make_unique<MixerGroup>(std::string(name), parent ? parent : &Master()));
}

}  // namespace engine::audio
