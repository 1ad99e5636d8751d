/*
 * Tells the registry the enum names and record fields of the creature sounds. The three enums go
 * in first, then one record per sound class; the two container classes take their common fields
 * from AddContainerFields and then add their own _type, which uses one of those enums.
 */
#include "game/gameplay/sounds/RegisterSounds.h"

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeRegistry.h"
#include "game/gameplay/sounds/ChildSoundContainer.h"
#include "game/gameplay/sounds/PlayerSoundContainer.h"
#include "game/gameplay/sounds/SoundFamily.h"

namespace game {

namespace {

// The content fields every container kind shares (records have no base entry, so each derived
// record lists them).
template <class C>
void AddContainerFields(engine::TypeBuilder<C>& b) {
  using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;
  // A pointer to an inherited member has the base class in its type, so each is cast to a member
  // of C; this lets one template serve both container records.
  b.Field("_clips", static_cast<Clips C::*>(&SoundContainer::_clips))
      .Field("_playAutomatically", static_cast<bool C::*>(&SoundContainer::_playAutomatically))
      .Field("_minRepeat", static_cast<float C::*>(&SoundContainer::_minRepeat))
      .Field("_maxRepeat", static_cast<float C::*>(&SoundContainer::_maxRepeat))
      .Field("_minDistance", static_cast<float C::*>(&SoundContainer::_minDistance))
      .Field("_maxDistance", static_cast<float C::*>(&SoundContainer::_maxDistance));
}

}  // namespace

void RegisterSoundTypes(engine::TypeRegistry& r) {
  using FT = SoundFamily::FamilyType;
  // Each enumerator is paired with its name by hand, and the compiler does not notice one left
  // out, so a new enumerator has to be added here too.
  r.AddEnum<FT>("FamilyType", {{"WALKFRONT", FT::WALKFRONT},
                               {"WALKBACK", FT::WALKBACK},
                               {"RUNFRONT", FT::RUNFRONT},
                               {"RUNBACK", FT::RUNBACK},
                               {"SNEAK", FT::SNEAK},
                               {"STOP", FT::STOP},
                               {"BASH", FT::BASH}});
  using PT = PlayerSoundContainer::PlayerSoundType;
  r.AddEnum<PT>("PlayerSoundType", {{"SNEAK_START", PT::SNEAK_START},
                                    {"SNEAK_END", PT::SNEAK_END},
                                    {"SPRINT_END", PT::SPRINT_END},
                                    {"MOUSE_PRESS", PT::MOUSE_PRESS},
                                    {"MOUSE_CALL", PT::MOUSE_CALL},
                                    {"DARKNESS_TIMER", PT::DARKNESS_TIMER},
                                    {"CUBS_SCARED", PT::CUBS_SCARED},
                                    {"ATTACK", PT::ATTACK},
                                    {"CUB_FED", PT::CUB_FED},
                                    {"TALL_GRASS", PT::TALL_GRASS},
                                    {"LOOK_UP", PT::LOOK_UP},
                                    {"SNIFF", PT::SNIFF},
                                    {"BURN", PT::BURN},
                                    {"SHAKE", PT::SHAKE}});
  using CT = ChildSoundContainer::ChildSoundType;
  // Some names also occur in PlayerSoundType with other values: LOOK_UP is 3 here and 10 there,
  // SNIFF 5 and 11, so the two enums are not interchangeable.
  r.AddEnum<CT>("ChildSoundType", {{"DISTANCE_WHIMPER", CT::DISTANCE_WHIMPER},
                                   {"HAPPY_YELPING", CT::HAPPY_YELPING},
                                   {"DEATH_BY_NIGHT", CT::DEATH_BY_NIGHT},
                                   {"LOOK_UP", CT::LOOK_UP},
                                   {"TURN", CT::TURN},
                                   {"SNIFF", CT::SNIFF},
                                   {"BURN", CT::BURN},
                                   {"FOOD_YELPING", CT::FOOD_YELPING},
                                   {"FOOD_WHIMPER", CT::FOOD_WHIMPER},
                                   {"SHAKE", CT::SHAKE}});

  // Pitch and volume are not fields here: ZiraMovement::OnStart passes the creature's own to each
  // family through Setup.
  r.AddRecord<SoundFamily>("SoundFamily")
      .Field("_clips", &SoundFamily::_clips)
      .Field("_type", &SoundFamily::_type);

  // The builder needs a name because AddContainerFields takes it by non-const reference, which a
  // temporary cannot bind to.
  auto player = r.AddRecord<PlayerSoundContainer>("PlayerSoundContainer");
  AddContainerFields(player);
  player.Field("_type", &PlayerSoundContainer::_type);

  auto child = r.AddRecord<ChildSoundContainer>("ChildSoundContainer");
  AddContainerFields(child);
  // Added outside the shared helper, since each container class has its own enum for _type.
  child.Field("_type", &ChildSoundContainer::_type);
}

}  // namespace game
