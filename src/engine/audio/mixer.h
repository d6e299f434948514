#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

/// A named group of sounds with a volume in decibels; groups nest, and a group's gain is the
/// product of its own and its parents'. At or below kSilentDecibels a group is silent.
class MixerGroup {
public:
    static constexpr float kSilentDecibels = -80.0f;

    MixerGroup(std::string name, MixerGroup* parent) : _name(std::move(name)), _parent(parent) {}

    const std::string& Name() const { return _name; }
    MixerGroup* Parent() const { return _parent; }
    float VolumeDecibels() const { return _decibels; }
    /// Clamped to [kSilentDecibels, +20].
    void SetVolumeDecibels(float decibels);
    bool Muted() const { return _muted; }
    void SetMuted(bool muted) { _muted = muted; }
    /// The linear gain that reaches the speakers, with the parents'.
    float Gain() const;

    /// Decibels to a linear factor (0 dB gives 1, -6 dB about 0.5); silent gives 0.
    static float DecibelsToGain(float decibels);
    /// A linear factor to decibels; 0 gives kSilentDecibels.
    static float GainToDecibels(float gain);

private:
    friend class Mixer;
    std::string _name;
    MixerGroup* _parent;
    float _decibels = 0.0f;
    bool _muted = false;
};

/// The groups of the game under one master ("Master"), made on first use by name.
class Mixer {
public:
    Mixer();
    MixerGroup& Master() { return *_groups.front(); }
    /// The group of that name, made as a child of `parent` (the master when null) if new. An
    /// existing group asked for with a parent moves under it, unless that would make a loop: a
    /// group first made by a sound that played before the settings placed it.
    MixerGroup& Group(std::string_view name, MixerGroup* parent = nullptr);
    MixerGroup* Find(std::string_view name);

private:
    std::vector<std::unique_ptr<MixerGroup>> _groups;
};

}  // namespace engine::audio
