/*
 * Prepares the clips of an Animal, passes its gait each update to the shared prey code, and turns
 * it into food when caught. UpdateAnimation does nothing until AnimationSetup has found an
 * animation, since both go through _animation. Kill works without one and merely skips the clip.
 */
#include "game/gameplay/Fox.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/gameplay/Food.h"
#include "game/gameplay/PreyAnimation.h"

namespace game {

void Fox::Register(engine::TypeRegistry& r) {
  r.AddComponent<Fox, Animal>("Fox").Field("_stopMusic", &Fox::_stopMusic);
}

void Fox::AnimationSetup() {
  engine::Animation* anim = prey::FindAnimation(_graphics.Get());
  _animation = anim;
  if (!anim) return;
  prey::SetWrap(*anim, "fox_idle", true);
  for (const char* n : {"turn180_left", "turn90_left", "turn180_right", "turn90_right"})
    prey::SetWrap(*anim, n, false);
  _walkGroup = prey::MakeGroup(*anim, "walk");
  _runGroup = prey::MakeGroup(*anim, "run");
  _sneakGroup = prey::MakeGroup(*anim, "sneak");
}

void Fox::UpdateAnimation() {
  engine::Animation* anim = _animation.Get();
  if (!anim) return;
  const prey::Gaits gaits{_walkGroup.get(), _runGroup.get(), _sneakGroup.get(), 0.175f};
  prey::UpdateGaits(*anim, gaits, _currentMagnitude, SideWeight(anim->GetNode()), "fox_idle");
}

// Runs the base catch first, then changes the node in place. Unlike Mole::Kill it neither swaps
// the collider and body nor destroys this component here.
void Fox::Kill() {
  Animal::Kill();
  GetNode().SetTag("Food");
  if (engine::Animation* anim = _animation.Get()) anim->CrossFade("killed", CROSS_FADE);
  if (Food* food = GetNode().GetComponent<Food>()) {
    food->SetEnabled(true);
    food->FixRigidbody();
  }
  if (_stopMusic)
    if (engine::Ref<AudioManager> audio = AudioManager::Get()) audio->StopMusic();
}

}  // namespace game
