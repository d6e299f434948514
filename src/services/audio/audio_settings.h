#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>
#include "engine/async/task.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine::audio {
class SoundSet;
}

namespace pellwick::audio {

class AudioService;

/// The id of a sound, as screens, buttons and the sound manager name it.
struct ClipId {
    ClipId() = default;
    ClipId(std::string id) : Id(std::move(id)) {}
    ClipId(const char* id) : Id(id) {}

    bool IsValid() const { return !Id.empty(); }
    bool operator==(const ClipId& other) const { return Id == other.Id; }
    bool operator==(std::string_view text) const { return Id == text; }

    std::string Id;
};

/// A sound asset by name ("services/music_menu" is assets/services/sounds/music_menu.notes),
/// and the clip once it is loaded. A copy starts with the clip but shares no load under way.
struct SoundReference {
    SoundReference() = default;
    SoundReference(const SoundReference& other);
    SoundReference& operator=(const SoundReference& other);

    std::string sound;

    bool IsLoaded() const { return bool(_slot->clip); }
    const std::shared_ptr<engine::audio::SoundClip>& Asset() const { return _slot->clip; }
    /// Loads the clip and calls `onLoaded` with it, or with null when it cannot be made: inside
    /// the call when the clip is already made, otherwise at the start of a later frame, once a
    /// worker has made it. A release before then keeps this reference empty; `onLoaded` is still
    /// called, so a caller that no longer wants the clip checks for itself.
    void LoadAsync(const std::function<void(std::shared_ptr<engine::audio::SoundClip>)>& onLoaded);
    /// Takes a clip that a load of the whole category made for it; one held already stays.
    void TakeLoaded(std::shared_ptr<engine::audio::SoundClip> clip);
    void ReleaseAsset();

private:
    // Held apart from the reference, so that a load that lands late finds it wherever the
    // reference has gone, and finds nothing once it is gone.
    struct Slot {
        std::shared_ptr<engine::audio::SoundClip> clip;
        uint32_t releases = 0;
    };
    std::shared_ptr<Slot> _slot = std::make_shared<Slot>();
};

/// One key of a roll-off curve: the volume at a distance.
struct CurveKey {
    float time = 0;
    float value = 0;
};

/// How one sound plays.
struct AudioClipData {
    std::string ClipId;
    SoundReference ReferencedClip;
    bool Loop = false;
    int32_t Priority = 128;
    float Volume = 1;
    float Pitch = 1;
    float SpatialBlend = 1;
    float DopplerLevel3D = 1;
    float Spread3D = 0;
    float MinDistance3D = 1;
    float MaxDistance3D = 500;
    float ChanceToTrigger = 100;  // percent
    float DelayToTrigger = 0;     // seconds
    std::vector<CurveKey> VolumeCurve3D = LogarithmicRollOffAnimationCurve();

    static std::vector<CurveKey> LogarithmicRollOffAnimationCurve();
    /// `VolumeCurve3D` as the engine's roll-off curve, made on first use (the settings make it
    /// for their clips as they start) and shared by every sound that plays this entry.
    const std::shared_ptr<const engine::audio::RolloffCurve>& RolloffCurve();

private:
    std::shared_ptr<const engine::audio::RolloffCurve> _rolloffCurve;
};

/// Clips loaded and released together.
struct AudioCategory {
    std::string Id;
    std::vector<AudioClipData> Clips;
};

/// Several clips of which one plays at a time: at random, or in turn.
struct AudioGroup {
    std::string Id;
    bool RandomOrder = true;
    std::vector<std::string> Clips;

    /// The group's one clip id, filled with the next pick (the same object at every pick).
    const audio::ClipId& GetNextClip();

private:
    audio::ClipId _clipId;
    int32_t _currentAudioClipIndex = 0;
};

/// A group of the output mixer and the exposed parameter that sets its volume in decibels.
struct MixerGroupSettings {
    std::string name;
    std::string parent;  // empty for a child of the master
    std::string exposedParameter;
};

/// The audio settings asset ("PellwickServices/Audio/Audio service"): the mixer, the clips by
/// category and the groups.
class AudioServiceSettings : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null (logged) while it is missing.
    static AudioServiceSettings* Instance();

    const std::vector<AudioCategory>& Categories() const { return _categories; }
    const std::vector<AudioGroup>& AudioGroups() const { return _audioGroups; }
    const std::vector<std::string>& CategoriesLoaded() const { return _categoriesLoaded; }

    /// Builds the look-up maps and each category's set of sounds; throws std::invalid_argument
    /// for a group id used twice.
    void InitializedSettings();
    /// Releases every loaded clip and forgets the running service.
    void Reset();
    std::vector<std::string> GetAllClips() const;
    AudioClipData* GetClipById(const audio::ClipId& clipId);
    /// Throws std::out_of_range for an unknown group.
    const audio::ClipId& GetClipByGroupId(const std::string& groupId);
    AudioCategory* GetCategoryById(const std::string& categoryId);
    /// Loads the category's clips and calls `onLoaded` once they have all landed (at once for a
    /// category without clips). A load that lands after the category was unloaded or the settings
    /// reset still calls back, but lists nothing and keeps none of its clips.
    void LoadClipsForCategory(const std::string& categoryId, std::function<void()> onLoaded = {});
    /// Releases the category's clips, also while its load is under way: the unload wins.
    void UnloadClipsForCategory(const std::string& categoryId);
    /// Whether the category is listed in `CategoriesLoaded`.
    bool IsCategoryLoaded(const std::string& categoryId) const;
    /// Whether a load of the category is under way.
    bool IsCategoryLoading(const std::string& categoryId) const;
    void SetMasterVolume(float volume);
    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);

    /// The engine group of this name in the output mixer, made as the settings describe it.
    engine::audio::MixerGroup* OutputGroup(std::string_view name);
    /// Sets an exposed parameter of the output mixer; false when no group exposes it.
    bool SetMixerParameter(std::string_view parameter, float decibels);
    std::optional<float> GetMixerParameter(std::string_view parameter);

    AudioService* audioService = nullptr;
    std::vector<MixerGroupSettings> OutputMixer;

private:
    REFLECT(AudioServiceSettings);

    // The loads of one category under way, and how often it was unloaded: a load that lands
    // after an unload or a reset is no longer wanted.
    struct CategoryLoads {
        uint32_t underWay = 0;
        uint32_t unloads = 0;
    };
    CategoryLoads& LoadsOf(const AudioCategory& category);
    void ForgetLoads(CategoryLoads& loads);
    /// Hands the sounds of the category's set to its clips once `loaded` has ended.
    engine::Task<void> LandCategory(size_t index, uint32_t unloads,
                                    std::shared_ptr<engine::audio::SoundSet> set,
                                    engine::Task<void> loaded, std::function<void()> onLoaded);

    std::vector<AudioCategory> _categories;
    std::vector<CategoryLoads> _loads;  // by category, as far as loads have reached
    // By category: its clips' sounds, loaded by one worker job in kept room, so that a category
    // loaded again (the interface's, at each race's finish) allocates nothing as it starts.
    std::vector<std::shared_ptr<engine::audio::SoundSet>> _sets;
    std::vector<AudioGroup> _audioGroups;
    std::vector<std::string> _categoriesLoaded;
    tsl::ordered_map<std::string, AudioGroup*> _dictAudioGroupById;
    tsl::ordered_map<std::string, AudioClipData*> _dictAudioClipDataById;
};

}  // namespace pellwick::audio
