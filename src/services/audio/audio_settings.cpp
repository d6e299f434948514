/*
 * Holds the audio data at run time: finds clips and groups by id, loads and unloads clips by
 * category, and finds mixer groups and their parameters. InitializedSettings has to run before
 * lookups by id, as it builds the tables and one sound set per category. A category loads through
 * its set where possible, otherwise clip by clip, and both ways end by listing it as loaded. Loads
 * can land late, so each remembers a release or unload count from its start and changes nothing
 * here if that count has moved on.
 */
#include "services/audio/audio_settings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_set.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "services/audio/audio_service.h"
#include "services/core/config_getter.h"

namespace pellwick::audio {

// The copy shares the loaded clip but gets a slot of its own, so releasing one reference leaves
// the other's clip in place, and a load under way for the original does not fill the copy.
SoundReference::SoundReference(const SoundReference& other)
    : sound(other.sound), _slot(std::make_shared<Slot>(Slot{other._slot->clip})) {}

SoundReference& SoundReference::operator=(const SoundReference& other) {
    if (this == &other) return *this;
    sound = other.sound;
    // A new slot rather than a new clip in the old one: a load still under way for the former
    // sound holds the old slot only weakly and cannot put its clip here.
    _slot = std::make_shared<Slot>(Slot{other._slot->clip});
    return *this;
}

void SoundReference::LoadAsync(
    const std::function<void(std::shared_ptr<engine::audio::SoundClip>)>& onLoaded) {
    // With a clip at hand, or no sound to load, the callback runs before LoadAsync returns; for an
    // empty sound without a clip it gets null.
    if (_slot->clip || sound.empty()) {
        if (onLoaded) onLoaded(_slot->clip);
        return;
    }
    // Held weakly, as the reference may be destroyed or assigned to before the load lands.
    const std::weak_ptr<Slot> slot = _slot;
    // A release during the load makes this number stale: started at 2 and released once, the slot
    // says 3, and the landing clip is not kept.
    const uint32_t releases = _slot->releases;
    engine::audio::SoundLibrary::Shared().Load(
        sound, [slot, releases, onLoaded](std::shared_ptr<engine::audio::SoundClip> clip) {
            if (const auto kept = slot.lock(); kept && kept->releases == releases && !kept->clip)
                kept->clip = clip;
            // The caller gets the clip even when the slot did not keep it, so a callback that
            // minds a release has to check for itself.
            if (onLoaded) onLoaded(std::move(clip));
        });
}

// A clip that is already there stays, so that two loads of one sound don't replace each other's
// result. Unlike LoadAsync this knows nothing of releases: the caller must have checked that the
// clip is still wanted.
void SoundReference::TakeLoaded(std::shared_ptr<engine::audio::SoundClip> clip) {
    if (!_slot->clip) _slot->clip = std::move(clip);
}

void SoundReference::ReleaseAsset() {
    _slot->clip.reset();
    // Counted even when no clip was loaded, since this is what turns away a load still on its way.
    ++_slot->releases;
}

// Volume falls roughly as one over the distance: 0.5 at 2, 0.125 at 8. The last key takes it to 0
// at 500 instead of leaving a faint rest.
std::vector<CurveKey> AudioClipData::LogarithmicRollOffAnimationCurve() {
    return {{1, 1},        {2, 0.5f},      {4, 0.25f},       {8, 0.125f},     {16, 0.067f},
            {32, 0.0335f}, {64, 0.01675f}, {128, 0.008375f}, {256, 0.00419f}, {500, 0}};
}

// Built from VolumeCurve3D on the first call and kept, so later changes to the keys have no effect
// on it. Handing out one shared curve saves a copy for each play.
const std::shared_ptr<const engine::audio::RolloffCurve>& AudioClipData::RolloffCurve() {
    if (!_rolloffCurve) {
        auto curve = std::make_shared<engine::audio::RolloffCurve>();
        curve->reserve(VolumeCurve3D.size());
        for (const CurveKey& key : VolumeCurve3D) curve->emplace_back(key.time, key.value);
        _rolloffCurve = std::move(curve);
    }
    return _rolloffCurve;
}

// The answer refers to the group's own _clipId, which the next call overwrites, so copy it to keep
// it. The group needs at least one clip.
const audio::ClipId& AudioGroup::GetNextClip() {
    const int count = int(Clips.size());
    int index = 0;
    if (RandomOrder) {
        index = engine::Random::Range(0, count);
    } else {
        // Steps on before reading and wraps at the end: with 3 clips, index 1 gives 2, and 2 gives
        // 0.
        _currentAudioClipIndex = (_currentAudioClipIndex + 1) % count;
        index = _currentAudioClipIndex;
    }
    _clipId.Id = Clips.at(size_t(index));
    return _clipId;
}

AudioServiceSettings* AudioServiceSettings::Instance() {
    return services::ConfigGetter::Kept<AudioServiceSettings>("PellwickServices/Audio",
                                                              "Audio service");
}

// The tables keep pointers into _audioGroups and _categories, so those vectors must not grow,
// shrink or be reordered afterwards without calling this again.
void AudioServiceSettings::InitializedSettings() {
    _dictAudioGroupById.clear();
    _dictAudioClipDataById.clear();
    for (AudioGroup& group : _audioGroups) {
        // A repeated group id throws before any clip is entered, which leaves the clip table
        // empty.
        if (!_dictAudioGroupById.emplace(group.Id, &group).second) {
            throw std::invalid_argument("An audio group with the id '" + group.Id +
                                        "' has already been added");
        }
    }
    _sets.clear();
    for (AudioCategory& category : _categories) {
        std::vector<std::string> sounds;
        for (AudioClipData& clip : category.Clips) {
            // Made now, so that no first play of a sound makes its curve.
            clip.RolloffCurve();
            // For a repeated clip id the first entry stays in the table. The later clip still
            // belongs to its category and is loaded with it, but GetClipById does not find it.
            if (!_dictAudioClipDataById.emplace(clip.ClipId, &clip).second) {
                engine::Log::Error("You're trying to add the audioData " + clip.ClipId +
                                   " which already exist in another category");
            }
            // Added for repeated clips too, because LandCategory matches sound i of the set to
            // clip i of the category.
            sounds.push_back(clip.ReferencedClip.sound);
        }
        // One set for each category in the same order, so that one index serves _categories, _sets
        // and _loads.
        _sets.push_back(std::make_shared<engine::audio::SoundSet>(std::move(sounds)));
    }
}

// Returns to the state with nothing loaded but keeps the id tables and sets. Releasing the clips
// and forgetting the loads belong together: the first keeps late clips out of the references, the
// second keeps late loads from listing their category.
void AudioServiceSettings::Reset() {
    for (AudioCategory& category : _categories) {
        for (AudioClipData& clip : category.Clips) clip.ReferencedClip.ReleaseAsset();
    }
    for (CategoryLoads& loads : _loads) ForgetLoads(loads);
    _categoriesLoaded.clear();
    audioService = nullptr;
}

std::vector<std::string> AudioServiceSettings::GetAllClips() const {
    std::vector<std::string> ids;
    for (const AudioCategory& category : _categories) {
        for (const AudioClipData& clip : category.Clips) ids.push_back(clip.ClipId);
    }
    return ids;
}

// Null for an unknown id, and for every id before InitializedSettings has first run.
AudioClipData* AudioServiceSettings::GetClipById(const audio::ClipId& clipId) {
    const auto found = _dictAudioClipDataById.find(clipId.Id);
    return found == _dictAudioClipDataById.end() ? nullptr : found->second;
}

// Not a plain lookup: each call for an ordered group moves it on to its next clip. An unknown id
// throws, unlike in GetClipById.
const audio::ClipId& AudioServiceSettings::GetClipByGroupId(const std::string& groupId) {
    const auto found = _dictAudioGroupById.find(groupId);
    if (found == _dictAudioGroupById.end())
        throw std::out_of_range("No audio group with the id '" + groupId + "'");
    return found->second->GetNextClip();
}

AudioCategory* AudioServiceSettings::GetCategoryById(const std::string& categoryId) {
    for (AudioCategory& category : _categories) {
        if (category.Id == categoryId) return &category;
    }
    return nullptr;
}

// The index comes from the address, so the category must be an element of _categories, not a copy.
// The list grows to its full size at once: asking for index 2 of 5 makes 5 entries, and references
// to them stay valid on later calls while the categories stay the same.
AudioServiceSettings::CategoryLoads& AudioServiceSettings::LoadsOf(const AudioCategory& category) {
    const auto index = static_cast<size_t>(&category - _categories.data());
    if (_loads.size() <= index) _loads.resize(_categories.size());
    return _loads[index];
}

void AudioServiceSettings::ForgetLoads(CategoryLoads& loads) {
    // Loads under way are no longer counted here; the raised number below tells them not to count
    // themselves down when they land.
    loads.underWay = 0;
    ++loads.unloads;
}

bool AudioServiceSettings::IsCategoryLoaded(const std::string& categoryId) const {
    return std::find(_categoriesLoaded.begin(), _categoriesLoaded.end(), categoryId) !=
           _categoriesLoaded.end();
}

bool AudioServiceSettings::IsCategoryLoading(const std::string& categoryId) const {
    // _loads is empty until LoadsOf is first used, hence the second bound; a category without an
    // entry is not loading.
    for (size_t i = 0; i < _categories.size() && i < _loads.size(); ++i) {
        if (_categories[i].Id == categoryId) return _loads[i].underWay > 0;
    }
    return false;
}

void AudioServiceSettings::LoadClipsForCategory(const std::string& categoryId,
                                                std::function<void()> onLoaded) {
    AudioCategory* category = GetCategoryById(categoryId);
    if (!category) {
        engine::Log::Error("Tried to load a category that doesn't exist: " + categoryId);
        if (onLoaded) onLoaded();
        return;
    }
    if (IsCategoryLoaded(categoryId)) {
        engine::Log::Warning("Trying to load an already loaded category: " + categoryId);
        if (onLoaded) onLoaded();
        return;
    }
    const size_t total = category->Clips.size();
    // Without clips no callback would ever come to finish the load, so it is finished here.
    if (total == 0) {
        _categoriesLoaded.push_back(categoryId);
        if (onLoaded) onLoaded();
        return;
    }
    CategoryLoads& loads = LoadsOf(*category);
    // Counted before anything starts, because clips at hand can finish the load within this call.
    ++loads.underWay;
    const auto index = static_cast<size_t>(category - _categories.data());
    const uint32_t unloads = loads.unloads;
    // The set is used only when it is idle and has one sound for each clip; otherwise its results
    // could not be matched to the clips by position.
    if (index < _sets.size() && !_sets[index]->IsLoading() && _sets[index]->Size() == total) {
        std::shared_ptr<engine::audio::SoundSet> set = _sets[index];
        engine::Task<void> loaded = set->Load();
        // The set is handed over by value, so it outlives a rebuild of _sets while the load is on
        // its way.
        LandCategory(index, unloads, std::move(set), std::move(loaded), std::move(onLoaded));
        return;
    }
    // A second load while the set's is under way loads clip by clip.
    auto counter = std::make_shared<size_t>(0);
    // Called once for each clip, whether it loaded, failed or was there already, and only the last
    // call finishes the load: with 3 clips, the third. The counter is shared because the callbacks
    // outlive this function.
    const auto count = [this, counter, total, index, unloads, onLoaded] {
        if (++*counter != total) return;
        CategoryLoads& landed = _loads[index];
        // Unloaded or reset meanwhile: the unload has let the clips go, and the category stays
        // unloaded, so that the next load loads it again.
        if (landed.unloads == unloads) {
            // Only for a matching number: an unload has set underWay to 0, and counting down then
            // would go below it or take away a newer load.
            --landed.underWay;
            // A second load started while the first was on its way is listed once.
            const std::string& id = _categories[index].Id;
            if (!IsCategoryLoaded(id)) _categoriesLoaded.push_back(id);
        }
        // Also called after an unload, so that a caller waiting for the end of the load is not
        // left hanging.
        if (onLoaded) onLoaded();
    };
    // A clip of a loaded category is played soon: the device gets it as it lands, so that
    // its first play makes no buffer.
    const auto prepare = [](engine::audio::SoundClip& clip) {
        engine::audio::SoundLibrary::Shared().System().Prepare(clip);
    };
    for (AudioClipData& clip : category->Clips) {
        if (clip.ReferencedClip.IsLoaded()) {
            prepare(*clip.ReferencedClip.Asset());
            count();
            continue;
        }
        clip.ReferencedClip.LoadAsync([this, count, prepare, index, unloads](
                                          const std::shared_ptr<engine::audio::SoundClip>& made) {
            // A failed clip comes as null and is still counted below, otherwise the category would
            // stay loading for good. After an unload the clip is not sent to the device.
            if (made && _loads[index].unloads == unloads) prepare(*made);
            count();
        });
    }
}

// Finishes a load made through a sound set: waits for it, hands each clip to its reference and
// lists the category. The parameters are taken by value because they must live on across the wait.
engine::Task<void> AudioServiceSettings::LandCategory(size_t index, uint32_t unloads,
                                                      std::shared_ptr<engine::audio::SoundSet> set,
                                                      engine::Task<void> loaded,
                                                      std::function<void()> onLoaded) {
    try {
        co_await loaded;
    } catch (...) {
        // Logged and not passed on: clips that did arrive are still taken, the load is still
        // counted down and onLoaded still runs.
        engine::Log::CurrentException("Audio");
    }
    AudioCategory& category = _categories[index];
    CategoryLoads& landed = _loads[index];
    // Unloaded or reset meanwhile: the clips are let go, and the category stays unloaded.
    const bool wanted = landed.unloads == unloads;
    for (size_t i = 0; i < category.Clips.size(); ++i) {
        // Taken before the check, so that an unwanted clip is let go at the end of this pass.
        std::shared_ptr<engine::audio::SoundClip> made = set->Take(i);
        if (!wanted || !made) continue;
        SoundReference& reference = category.Clips[i].ReferencedClip;
        // The reference may already hold a clip from a single load and keep that one, so the next
        // line prepares what it holds now, not what came from the set.
        reference.TakeLoaded(std::move(made));
        // Played soon: the device gets it now, so that its first play makes no buffer.
        engine::audio::SoundLibrary::Shared().System().Prepare(*reference.Asset());
    }
    if (wanted) {
        --landed.underWay;
        if (!IsCategoryLoaded(category.Id)) _categoriesLoaded.push_back(category.Id);
    }
    if (onLoaded) onLoaded();
}

// Works on a category that is loaded or still loading; in the second case it cancels the result
// rather than the load itself. Anything else only logs a warning.
void AudioServiceSettings::UnloadClipsForCategory(const std::string& categoryId) {
    AudioCategory* category = GetCategoryById(categoryId);
    const auto loaded = std::find(_categoriesLoaded.begin(), _categoriesLoaded.end(), categoryId);
    if (category && (loaded != _categoriesLoaded.end() || LoadsOf(*category).underWay > 0)) {
        for (AudioClipData& clip : category->Clips) clip.ReferencedClip.ReleaseAsset();
        if (loaded != _categoriesLoaded.end()) _categoriesLoaded.erase(loaded);
        // Makes loads under way stale, so that they don't list the category again when they land.
        ForgetLoads(LoadsOf(*category));
        return;
    }
    engine::Log::Warning(category ? "Trying to unload a non loaded category: " + categoryId
                                  : "Tried to unload a category that doesn't exist: " + categoryId);
}

// Like the two setters below, does nothing while no service is running.
void AudioServiceSettings::SetMasterVolume(float volume) {
    if (audioService) audioService->SetVolume(volume);
}
void AudioServiceSettings::SetMusicVolume(float volume) {
    if (audioService) audioService->SetMusicVolume(volume);
}
void AudioServiceSettings::SetSfxVolume(float volume) {
    if (audioService) audioService->SetSfxVolume(volume);
}

// Finds a mixer group by name, asking for its parents first so that each is there to hang the
// child on. With "SFX" under "Music", the call for "SFX" first calls itself for "Music". Parents
// must not form a loop, or this would not end. Null means that the name is neither the master's
// nor in OutputMixer.
engine::audio::MixerGroup* AudioServiceSettings::OutputGroup(std::string_view name) {
    engine::audio::Mixer& mixer = engine::audio::SoundLibrary::Shared().System().GetMixer();
    if (name == mixer.Master().Name()) return &mixer.Master();
    for (const MixerGroupSettings& group : OutputMixer) {
        if (group.name != name) continue;
        engine::audio::MixerGroup* parent =
            group.parent.empty() ? nullptr : OutputGroup(group.parent);
        return &mixer.Group(group.name, parent);
    }
    return nullptr;
}

// Sets the first group that exposes the parameter and ignores later ones with the same name. False
// means that no group exposes it, and nothing has changed.
bool AudioServiceSettings::SetMixerParameter(std::string_view parameter, float decibels) {
    for (const MixerGroupSettings& group : OutputMixer) {
        if (group.exposedParameter != parameter) continue;
        if (engine::audio::MixerGroup* found = OutputGroup(group.name))
            found->SetVolumeDecibels(decibels);
        return true;
    }
    return false;
}

std::optional<float> AudioServiceSettings::GetMixerParameter(std::string_view parameter) {
    for (const MixerGroupSettings& group : OutputMixer) {
        if (group.exposedParameter != parameter) continue;
        if (engine::audio::MixerGroup* found = OutputGroup(group.name))
            return found->VolumeDecibels();
    }
    // Empty rather than 0, since 0 decibels is a real level.
    return std::nullopt;
}

// Only the sound's name is registered; the slot with the loaded clip is run-time state.
REGISTER_TYPE(SoundReference) {
    type.FullName("Pellwick.Audio.SoundReference").Field("sound", &SoundReference::sound);
}

REGISTER_TYPE(CurveKey) {
    type.FullName("Pellwick.Audio.CurveKey")
        .Field("time", &CurveKey::time)
        .Field("value", &CurveKey::value);
}

REGISTER_TYPE(AudioClipData) {
    type.FullName("Pellwick.Audio.AudioClipData")
        .Field("ClipId", &AudioClipData::ClipId)
        .Field("ReferencedClip", &AudioClipData::ReferencedClip)
        .Field("Loop", &AudioClipData::Loop)
        .Field("Priority", &AudioClipData::Priority)
        .Field("Volume", &AudioClipData::Volume)
        .Field("Pitch", &AudioClipData::Pitch)
        .Field("SpatialBlend", &AudioClipData::SpatialBlend)
        .Field("DopplerLevel3D", &AudioClipData::DopplerLevel3D)
        .Field("Spread3D", &AudioClipData::Spread3D)
        .Field("MinDistance3D", &AudioClipData::MinDistance3D)
        .Field("MaxDistance3D", &AudioClipData::MaxDistance3D)
        .Field("ChanceToTrigger", &AudioClipData::ChanceToTrigger)
        .Field("DelayToTrigger", &AudioClipData::DelayToTrigger)
        .Field("VolumeCurve3D", &AudioClipData::VolumeCurve3D);
}

REGISTER_TYPE(AudioCategory) {
    type.FullName("Pellwick.Audio.AudioCategory")
        .Field("Id", &AudioCategory::Id)
        .Field("Clips", &AudioCategory::Clips);
}

// The place in the running order is not registered, so it is no part of the group's described
// data.
REGISTER_TYPE(AudioGroup) {
    type.FullName("Pellwick.Audio.AudioGroup")
        .Field("Id", &AudioGroup::Id)
        .Field("RandomOrder", &AudioGroup::RandomOrder)
        .Field("Clips", &AudioGroup::Clips);
}

REGISTER_TYPE(MixerGroupSettings) {
    type.FullName("Pellwick.Audio.MixerGroupSettings")
        .Field("name", &MixerGroupSettings::name)
        .Field("parent", &MixerGroupSettings::parent)
        .Field("exposedParameter", &MixerGroupSettings::exposedParameter);
}

// The tables, sets and load counts are left out, as InitializedSettings and the loads build them
// from these fields.
REGISTER_TYPE(AudioServiceSettings, engine::Object) {
    type.FullName("Pellwick.Audio.AudioServiceSettings")
        .Field("OutputMixer", &AudioServiceSettings::OutputMixer)
        .Field("_categories", &AudioServiceSettings::_categories)
        .Field("_audioGroups", &AudioServiceSettings::_audioGroups);
}

}  // namespace pellwick::audio
