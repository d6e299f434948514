/*
 * Shows one emoji on a collection card: its model, lock state, league hint, notification dot,
 * favourite mark and clips. Setting an emoji releases the old model, starts loading the new one
 * and refreshes the marks at once, so the card is already usable while the model is still on its
 * way. A load counter decides whether a finished load still belongs to the card. Taps go to one of
 * two handlers by ownership, and the handler overload of SetEmoji has to run before the emoji
 * overload, which reads the background flag it stores.
 */
#include "collection/pages/emoji_collection_slot.h"

#include <algorithm>

#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/screens/selected_item_ui.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rarity/rarity.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/characters/home_champ_animation.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {
namespace {

// Tolerates an unset reference, since most of the card's parts are registered as optional.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Without a running trophy road this gives 0, so any league that asks for more than 0 trophies
// counts as not reached.
int32_t BestTrophies() {
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    return road ? road->GetMaxTrophiesValueReached() : 0;
}

// Can be null, so callers test the result before using it.
emoji::EmojiInventoryManager* Inventory() { return emoji::EmojiInventoryManager::Instance(); }

}  // namespace

// A reference that was already assigned wins; the lookup on the own object only fills a gap.
void EmojiCollectionSlot::Awake() {
    if (!collectionItemUI) collectionItemUI = GetSceneObject().GetComponent<CollectionItemUI>();
}

void EmojiCollectionSlot::Start() {
    if (AnimationEventListener* listener = playEmojiAnimOnReplace.Get()) {
        // Removing before adding keeps a single subscription, so one event plays the emoji once.
        listener->Listener.Remove(this, &EmojiCollectionSlot::PlayEmojiAnimation);
        listener->Listener.Add(this, &EmojiCollectionSlot::PlayEmojiAnimation);
    }
}

void EmojiCollectionSlot::OnDestroy() { ReleaseModel(); }

// Detaches the current model and, by raising the counter, also disowns a load still under way.
// Harmless to call when no model is shown.
void EmojiCollectionSlot::ReleaseModel() {
    ++_loads;
    if (CollectionItemUI* item = collectionItemUI.Get()) {
        // The item's renderer list also holds entries that are not the model's, so only those
        // LoadModel appended are taken out. This must come before _emojiRenderers is cleared, or
        // nothing would match and stale entries would stay.
        std::erase_if(item->canvasRenderers, [this](const engine::Ref<engine::ui::Graphic>& shown) {
            return std::ranges::find(_emojiRenderers, shown) != _emojiRenderers.end();
        });
    }
    _emojiRenderers.clear();
    _emojiAnimator.Reset();
    _emojiImage.Reset();
    if (engine::SceneObject* shown = _emojiInstance.Get())
        engine::Addressables::ReleaseInstance(*shown);
    _emojiInstance.Reset();
}

engine::Task<void> EmojiCollectionSlot::LoadModel(emoji::EmojiPtr emojiData) {
    // Remembers which load this is. If the counter stands at 1 when emoji A starts loading and a
    // second SetEmoji raises it to 2, A's load resumes with 1, sees the mismatch and releases its
    // instance. Setting the same emoji twice is caught too, which comparing the emoji alone would
    // miss.
    const int32_t load = _loads;
    engine::Ref<engine::SceneObject> instance;
    try {
        instance = co_await engine::Addressables::InstantiateAsync(
            emojiData->PrefabAssetRef().address, emojiTransform);
    } catch (const std::exception& error) {
        // A failed load is only logged; the card keeps working without a model.
        engine::Log::Warning("[SetEmoji] no model for " + emojiData->ItemID() + ": " + error.what(),
                             "EmojiCollectionSlot");
        co_return;
    }
    if (!instance) co_return;
    // Another emoji was given to the card while this one loaded.
    if (load != _loads || emojiData != _emoji) {
        engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    _emojiInstance = instance;
    _emojiAnimator = instance->GetComponent<EmojiAnimator>();
    EmojiAnimator* model = _emojiAnimator.Get();
    // A prefab without an animator stays on the card, but with no image to tint and no renderers
    // to share.
    if (!model) co_return;
    _emojiImage = engine::Ref<engine::ui::Image>(model->EmojiImage());
    _emojiRenderers = model->CanvasRenderers();
    if (CollectionItemUI* item = collectionItemUI.Get())
        item->canvasRenderers.insert(item->canvasRenderers.end(), _emojiRenderers.begin(),
                                     _emojiRenderers.end());
    // The lock look needs the model's image, so it is applied here again once the image exists.
    if (_lockable) {
        SetLocked(true);
        model->AnimCompletedEvent().Remove(this, &EmojiCollectionSlot::OnModelCompleted);
        model->AnimCompletedEvent().Add(this, &EmojiCollectionSlot::OnModelCompleted);
    } else if (engine::ui::Image* image = _emojiImage.Get()) {
        image->SetColor({1, 1, 1, 1});
    }
}

// A locked emoji lights up while it plays; this dims it again when the animation ends.
void EmojiCollectionSlot::OnModelCompleted() {
    if (_lockable) SetLocked(true);
}

void EmojiCollectionSlot::SetEmoji(Handler onOwned, Handler onNotOwned, bool favoriteBackground) {
    _onOwned = std::move(onOwned);
    _onNotOwned = std::move(onNotOwned);
    _favoriteBackground = favoriteBackground;
    SetActive(favoriteSlotBg, favoriteBackground);
}

bool EmojiCollectionSlot::IsOwned() const {
    const emoji::EmojiInventoryManager* inventory = Inventory();
    return _emoji && inventory && inventory->OwnEmoji(*_emoji);
}

void EmojiCollectionSlot::SetEmoji(emoji::EmojiPtr emojiData, bool lockable) {
    // True when the same emoji goes from lockable to not lockable, as on an unlock. It has to be
    // worked out before _emoji and _lockable are overwritten below.
    const bool reveal = _lockable && !lockable && _emoji == emojiData;
    _emoji = std::move(emojiData);
    if (!_emoji) return;
    if (engine::ui::Image* bubble = background.Get()) {
        // An emoji of no known rarity keeps the card's own bubble.
        if (const Rarity* rarity = _emoji->RarityLink()) {
            if (!rarity->EmojiBubble().empty()) bubble->SetSprite(rarity->EmojiBubble());
            bubble->SetColor(rarity->RarityColor());
        }
    }
    if (reveal) Play(ANIM_INIT);
    _lockable = lockable;
    // A running fade looks up _emojiImage each frame, so left alone it would go on to tint the
    // next model.
    _fade.Stop();
    if (_lockable) SetActive(lockImg, true);
    ReleaseModel();
    if (emojiTransform) LoadModel(_emoji);
    const emoji::EmojiInventoryManager* inventory = Inventory();
    const bool notified = inventory && std::ranges::any_of(inventory->AllNotifiedEmojis(),
                                                           [&](const emoji::EmojiPtr& held) {
                                                               return held == _emoji;
                                                           });
    _notified = notified;
    if (RedDotUI* dot = redDotUI.Get())
        dot->SetFromBool(notified, RedDotManagerSetup::CreateNewOffer(RedDotBadges::Red()));
    SetActive(favoriteSlotBg, _favoriteBackground && !_snapped);
    RefreshSelected();
    UpdateLockTexts();
    const HofManager* hof = HofManager::Instance();
    DisplayHallOfFameMarker(!IsOwned() && hof && hof->ShouldDisplayHofMarker(_emoji->ItemID()));
    const auto requirements = gamedata::RequirementsFactory::Current();
    // Hides the whole card when the emoji's show requirements are not met. Nothing in this method
    // shows it again, so a reused card must be activated by its owner.
    if (requirements && !requirements->IsValid(_emoji->ShowRequirements()))
        GetSceneObject().SetActive(false);
}

// The clip is started after SetEmoji so that it has the last word over the one SetEmoji may play
// itself.
void EmojiCollectionSlot::ReplaceEmoji(emoji::EmojiPtr emojiData, bool animate) {
    SetEmoji(std::move(emojiData), false);
    Play(animate ? ANIM_REPLACED : ANIM_INIT);
}

// A lockable card turns bright for the length of the animation instead of playing the click clip;
// OnModelCompleted or StopEmojiAnimation locks it again.
void EmojiCollectionSlot::PlayEmojiAnimation() {
    if (_lockable)
        SetLocked(false);
    else
        Play(ANIM_ON_CLICK);
    if (EmojiAnimator* model = _emojiAnimator.Get()) model->Play();
}

void EmojiCollectionSlot::StopEmojiAnimation() {
    if (_lockable) {
        SetLocked(true);
    } else if (engine::animation::ClipPlayer* player = animation.Get()) {
        player->Stop();
    }
    if (EmojiAnimator* model = _emojiAnimator.Get()) model->Stop();
}

void EmojiCollectionSlot::SetLocked(bool locked) {
    // The full clip path is needed for its length, so that the tint lasts as long as the clip that
    // Play starts.
    const std::string clip = clipFolder + (locked ? ANIM_SET_LOCKED : ANIM_SET_UNLOCKED);
    Play(locked ? ANIM_SET_LOCKED : ANIM_SET_UNLOCKED);
    _fade.Stop();
    // Without an image or on an inactive card only the old fade is stopped and the colour stays as
    // it is.
    if (_emojiImage && GetSceneObject().ActiveInHierarchy())
        _fade = Fade(locked ? LOCKED_VALUE : 1.0f, engine::animation::ClipPlayer::ClipLength(clip));
}

// Takes the brightest channel as the grey level, so {0.2, 0.5, 0.3} gives 0.5. No image gives 0.
float EmojiCollectionSlot::ImageValue() const {
    const engine::ui::Image* image = _emojiImage.Get();
    if (!image) return 0;
    const engine::render::Color color = image->GetColor();
    return std::max({color.r, color.g, color.b});
}

// Moves the image linearly from its present grey to the target. From 0.2 to 1 over 0.5 s, 0.25 s
// in gives t = 0.5 and a value of 0.6. A duration of 0 or less skips the loop and sets the target
// at once.
engine::Routine EmojiCollectionSlot::Fade(float target, float duration) {
    const float start = ImageValue();
    const double begin = engine::Clock::Time();
    while (duration > 0) {
        const float t =
            std::clamp(static_cast<float>((engine::Clock::Time() - begin) / duration), 0.0f, 1.0f);
        // Fetched anew each frame because the model can be released between frames.
        if (engine::ui::Image* image = _emojiImage.Get()) {
            const float value = start + t * (target - start);
            image->SetColor(engine::render::Color{value, value, value, 1});
        }
        if (t >= 1) break;
        co_await engine::NextFrame{};
    }
    if (engine::ui::Image* image = _emojiImage.Get())
        image->SetColor(engine::render::Color{target, target, target, 1});
}

void EmojiCollectionSlot::SetPickable(bool pickable) {
    _pickable = pickable;
    engine::animation::ClipPlayer* player = animation.Get();
    if (pickable) {
        Play(ANIM_SHAKING);
        if (player) player->SetLooping(true);
        return;
    }
    if (player) {
        player->SetLooping(false);
        player->Stop();
    }
    // Stopping the shake midway can leave the holder tilted, so its rotation is set back to zero.
    if (CollectionItemUI* item = collectionItemUI.Get(); item && item->Holder())
        item->Holder()->SetLocalEulerAngles({0, 0, 0});
}

void EmojiCollectionSlot::Hide() { Play(ANIM_HIDE); }

void EmojiCollectionSlot::Snap() {
    // Kept for unowned emojis too, because SetEmoji reads it to leave the favourite background
    // hidden while the card is snapped.
    _snapped = true;
    if (IsOwned()) SetActive(favoriteSlotBg, false);
}

void EmojiCollectionSlot::UnSnap() {
    _snapped = false;
    SetActive(favoriteSlotBg, _favoriteBackground);
}

void EmojiCollectionSlot::RefreshSelected() {
    const emoji::EmojiInventoryManager* inventory = Inventory();
    // Only cards without the favourite background carry the mark; in the favourites bar it would
    // say nothing new.
    const bool favorite =
        !_favoriteBackground && _emoji && inventory && inventory->IsEmojiFavorite(*_emoji);
    for (const auto& group : selected)
        if (group) group->SetAlpha(favorite ? 1.0f : 0.0f);
}

void EmojiCollectionSlot::UpdateLockTexts() {
    if (!_emoji || IsOwned()) {
        SetActive(leagueUnlockHolder, false);
        SetActive(notFoundHolder, false);
        SetActive(lockImg, false);
        return;
    }
    const std::shared_ptr<League> league = _emoji->UnlockLeague();
    const int32_t trophies = league ? league->Trophies() : 0;
    const int32_t best = BestTrophies();
    // With a league at 3000 trophies, a best of 2500 shows the lock, while a best of exactly 3000
    // does not. The emoji is then still unowned, so the not-found text stays.
    SetActive(lockImg, league && best < trophies);
    SetActive(notFoundHolder, true);
    SetActive(leagueUnlockHolder, false);
    // The league name replaces the not-found text only for an unreached league above the minimum;
    // the two holders are never both shown by this method.
    if (league && best < trophies && trophies > LEAGUE_HINT_MIN_TROPHIES) {
        if (engine::ui::Text* text = leagueUnlockText.Get()) {
            text->SetText(league->LocalizedDisplayName().empty()
                              ? uiflow::Localize::Translate(league->DisplayName())
                              : league->LocalizedDisplayName());
        }
        SetActive(notFoundHolder, false);
        SetActive(leagueUnlockHolder, true);
    }
}

// Turning the dot off also removes the emoji from the inventory's notified list, so the next
// SetEmoji does not bring it back. Turning it on changes this card alone.
void EmojiCollectionSlot::ToggleNotification(bool enable) {
    _notified = enable;
    if (!enable && _emoji) {
        if (emoji::EmojiInventoryManager* inventory = Inventory())
            inventory->RemoveNotifiedEmoji(*_emoji);
    }
    if (RedDotUI* dot = redDotUI.Get())
        dot->SetFromBool(enable, RedDotManagerSetup::CreateNewOffer(RedDotBadges::Red()));
}

void EmojiCollectionSlot::OnClick() {
    // A card without handlers is display only: a tap leaves even its notification in place.
    if (!_emoji || (!_onOwned && !_onNotOwned)) return;
    ToggleNotification(false);
    // Ownership is asked at the time of the tap, so an emoji obtained after the card was filled
    // goes to the owned handler.
    if (IsOwned()) {
        if (_onOwned) _onOwned(this);
    } else if (_onNotOwned) {
        _onNotOwned(this);
    }
}

// Does nothing when the player is missing or inactive; the clip is not queued for later.
void EmojiCollectionSlot::Play(const char* clip) {
    engine::animation::ClipPlayer* player = animation.Get();
    if (!player || !player->GetSceneObject().ActiveInHierarchy()) return;
    player->Play(clipFolder + clip);
}

engine::ui::RectTransform* EmojiCollectionSlot::VisibilityRectTransform() {
    return &GetRectTransform();
}

engine::ui::RectTransform& EmojiCollectionSlot::GetRectTransform() {
    // The unchecked cast relies on the card sitting on a UI object whose transform is a
    // RectTransform.
    return static_cast<engine::ui::RectTransform&>(GetTransform());
}

// The names are plain strings, separate from the C++ members, so renaming a member does not rename
// its entry here. Only emojiTransform is registered without the Optional flag.
REGISTER_TYPE(EmojiCollectionSlot, ACollectionSlotUI) {
    using engine::FieldFlags;
    using S = EmojiCollectionSlot;
    type.FullName("Game.Emoji.EmojiCollectionSlot");
    type.Field("background", &S::background, FieldFlags::Optional);
    type.Field("selected", &S::selected, FieldFlags::Optional);
    type.Field("emojiTransform", &S::emojiTransform);
    type.Field("collectionItemUI", &S::collectionItemUI, FieldFlags::Optional);
    type.Field("animation", &S::animation, FieldFlags::Optional);
    type.Field("clipFolder", &S::clipFolder, FieldFlags::Optional);
    type.Field("redDotUI", &S::redDotUI, FieldFlags::Optional);
    type.Field("favoriteSlotBg", &S::favoriteSlotBg, FieldFlags::Optional);
    type.Field("lockImg", &S::lockImg, FieldFlags::Optional);
    type.Field("leagueUnlockHolder", &S::leagueUnlockHolder, FieldFlags::Optional);
    type.Field("leagueUnlockText", &S::leagueUnlockText, FieldFlags::Optional);
    type.Field("notFoundHolder", &S::notFoundHolder, FieldFlags::Optional);
    type.Field("bumpBehaviour", &S::bumpBehaviour, FieldFlags::Optional);
    type.Field("playEmojiAnimOnReplace", &S::playEmojiAnimOnReplace, FieldFlags::Optional);
    type.Method("OnClick", &S::OnClick);
    type.Method("PlayEmojiAnimation", &S::PlayEmojiAnimation);
}

}  // namespace game
