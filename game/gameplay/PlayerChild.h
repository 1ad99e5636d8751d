#pragma once
// PlayerChild: a cub. Stand-in until the cubs are built: it carries only what the mother, the
// home area and the food items use now. A stand-in cub is always in the light, never far from
// the mother and never scared; Bark() and RecalculatePath() do nothing. Its feeding operations
// do the least the food items and the mother rely on: the state and claim they leave behind.

#include <algorithm>
#include <cstdint>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/Food.h"

namespace game {

class PlayerChild : public engine::Component {
 public:
  enum class ChildState : int32_t {
    NORMAL = 0,
    FOOD = 1,
    BITING = 2,
    EATING = 3,
    PINNED = 4,
    HIT = 5,
    STARVING = 6,
    FREEZE = 7,
  };
  static constexpr float MAX_SIZE = 40.0f;

  // Hunger grows while set (cleared inside a home area).
  bool _doesDesaturate = true;
  // Whether the cub looks for food near itself (food triggers switch it).
  bool _searchesForFood = true;
  // The food item the cub has claimed or is eating.
  engine::Ref<Food> _currentFood;
  engine::Ref<engine::Node> _mouth;

  void SetDesaturate(bool d) { _doesDesaturate = d; }
  bool InLight() const { return true; }
  bool FarFromMother() const { return false; }
  bool IsScared() const { return false; }
  void Bark() {}
  void RecalculatePath() {}

  ChildState CurrentState() const { return _currentState; }
  void SetState(ChildState s) { _currentState = s; }
  Food* CurrentFood() const { return _currentFood.Get(); }
  float Size() const { return _size; }
  float TimeSinceFed() const { return _timeSinceFed; }
  bool IsStarving() const { return _currentState == ChildState::STARVING; }

  // The claimed item was taken away.
  void FoodReset() { _currentState = IsStarving() ? ChildState::STARVING : ChildState::NORMAL; }
  // Fed by a finished carcass.
  void Feed(float a) {
    _size = std::min(_size + a, MAX_SIZE);
    _currentFood = nullptr;
    _timeSinceFed = 0;
    _currentState = ChildState::NORMAL;
  }
  // Takes an item dropped within 1 m of the mouth and starts biting it.
  bool CheckDroppedFood(Food* f) {
    if (!f) return false;
    const engine::Vector3 m = _mouth ? _mouth->Position() : GetNode().Position();
    if (engine::Vector3::Distance(m, f->GetNode().Position()) > 1.0f) return false;
    _currentFood = f;
    f->SetChild(this);
    _currentState = ChildState::BITING;
    return true;
  }

 private:
  ChildState _currentState = ChildState::NORMAL;
  float _size = 0;
  float _timeSinceFed = 0;
};

}  // namespace game
