#pragma once
// Food: everything a badger can eat, on a scene node tagged "Food": fruit hanging in a tree,
// a root buried in the ground, and the carcass of caught prey (small: eaten by one cub from its
// mouth; large: eaten on the ground by the whole litter). An item waits (in its tree or in the
// ground), lies free, is held in a mouth, or is being eaten; the mother, the cubs and the prey
// drive it through the operations below.
//
// The item's node carries its collider and (except while it is still a living prey) its rigid
// body; the badgers find items with overlap queries on the layers of ZiraMovement::FOOD_MASKS.
// Missing clips and templates are skipped.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class ParticleSystem;
class TypeRegistry;
}  // namespace engine

namespace game {

class AudioObject;
class PlayerChild;

class Food : public engine::Component {
 public:
  enum class FoodType : int32_t { HANGING = 0, BURRIED = 1, ALIVE = 2, ALIVE_LARGE = 3 };

  // Eating time of a small item; a large carcass starts with LARGE_FACTOR times as much.
  static constexpr float EAT_TIME = 3.0f;
  static constexpr float LARGE_FACTOR = 5.0f;
  // The last part of the eating time, in which the item shrinks away.
  static constexpr float SCALE_TIME = 0.75f;
  // How far a large carcass sinks into the ground while eaten (over the last EAT_TIME seconds).
  static constexpr float SINK = 0.5f;
  // A collision this fast (m/s) makes the collision sound; at LOUD_COLLISION it is at full volume.
  static constexpr float MIN_COLLISION_SPEED = 3.0f;
  static constexpr float LOUD_COLLISION = 9.0f;
  // The one-time shrink of an item at its first pick-up.
  static constexpr float PICKUP_SHRINK = 0.75f;

  static void Register(engine::TypeRegistry& r);

  // Free to be claimed (not held, not waiting in a tree or the ground).
  bool Active() const { return _active; }
  // Unclaimed and active.
  bool IsFree() const { return !_currentChild && _active; }
  // Claimed by a cub (for a small item, also before the cub has reached it).
  bool BeingEaten() const { return static_cast<bool>(_currentChild); }
  // Everything but a large carcass can be taken into a mouth.
  bool CanPickup() const { return _type != FoodType::ALIVE_LARGE; }
  FoodType Type() const { return _type; }
  float Timer() const { return _timer; }
  PlayerChild* CurrentChild() const { return _currentChild.Get(); }
  // The cubs gathered at a large carcass (empty for every other item).
  const std::vector<engine::Ref<PlayerChild>>& TaggedChildren() const { return _taggedChildren; }
  engine::ParticleSystem* EatParticles() const { return _eatParticles.Get(); }
  AudioObject* EatObject() const { return _eatObject.Get(); }

  // Claims a small item for the cub (a large carcass is never claimed this way); returns this.
  Food* SetChild(PlayerChild* child);
  // Releases the cub's claim and its place at a carcass; a carcass left by all cubs starts over.
  void RemoveChild(PlayerChild* child);
  // Adds the cub to the carcass's eaters, once.
  void AddChild(PlayerChild* child);
  // Takes the item into a mouth: `eat` when a cub eats it, not when the mother carries it. An
  // item that is already shrinking away cannot be taken.
  void Pickup(bool eat, engine::Node* parent);
  // A held item becomes a free physical object again (the caller unparents it first).
  void Drop();
  // A hanging item falls from its tree.
  void DropFromTree();
  // One frame of eating a small item held in a mouth; adds `_startAmount` to `size` and
  // destroys the item when it is finished (returns true then).
  bool Eat(float dt, float& size);
  // One frame of eating a large carcass by one of its eaters; nothing happens until
  // `childCount` live cubs have gathered. When it is finished, every gathered cub is fed an
  // equal share and the carcass is destroyed (returns true then).
  bool EatLarge(int childCount);
  // The final shrink has begun.
  bool IsScaling() const { return _timer <= SCALE_TIME; }
  // The finishing particles, at the holder (mouth) or at the item itself.
  void SpawnParticles() { SpawnParticles(true); }
  void SpawnParticles(bool mouth);
  // Angular drag 10 for the item's rigid body, if it has one.
  void FixRigidbody();

  void OnCreate() override;
  void OnStart() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  // The eating timer, the flags and the cubs at it, for debug dumps.
  engine::Data DebugState() const override;

  // Content fields.
  float _startAmount = 1.0f;
  FoodType _type = FoodType::HANGING;
  bool _startActive = false;
  std::vector<std::shared_ptr<engine::AudioClip>> _biteClips;
  std::shared_ptr<engine::AudioClip> _collisionSound;
  std::shared_ptr<engine::AudioClip> _releaseSound;
  std::shared_ptr<engine::AudioClip> _eatSound;
  engine::TemplateRef _eatParticlePrefab;
  engine::TemplateRef _finishParticlePrefab;
  engine::TemplateRef _pullParticlePrefab;
  engine::TemplateRef _fallPrefab;
  engine::Vector3 _offset{-0.2f, 0.0f, 0.0f};
  engine::Vector3 _rotation{90.0f, 90.0f, 180.0f};

 private:
  void StartParticles(bool mouth);
  void StopParticles();
  void PlayEatSound();
  engine::Node* Copy(const engine::TemplateRef& t, engine::Vector3 at, engine::Node* parent);

  engine::Ref<AudioObject> _collideObject;
  engine::Ref<engine::ParticleSystem> _eatParticles;
  engine::Ref<AudioObject> _eatObject;
  engine::Vector3 _startPos;
  // Eating of a large carcass has begun (its position is in `_startPos`).
  bool _eatingBegun = false;
  engine::Vector3 _scale{1, 1, 1};
  float _timer = EAT_TIME;
  bool _active = true;
  bool _pulled = false;
  engine::Ref<PlayerChild> _currentChild;
  bool _hasShrunk = false;
  std::vector<engine::Ref<PlayerChild>> _taggedChildren;
};

// How a badger takes an item into its mouth: the item slides to the mouth at PULL_RATE of the
// way per second while the badger turns to it BITE_TURN times faster, and the pick-up clip is
// done at BITE_END of its length; the carry clip holds the item.
namespace food_bite {
inline constexpr float PULL_RATE = 2.5f;
inline constexpr float BITE_TURN = 4.0f;
inline constexpr float BITE_END = 0.99f;
inline constexpr const char* PICK_UP_CLIP = "pick_up_apple";
inline constexpr const char* CARRY_CLIP = "apple_picked";
}  // namespace food_bite

}  // namespace game
