#pragma once
// Internal to engine/physics: the outcomes of single triangle casts kept by their exact inputs.
// A cast is a pure function of its inputs, so a cast repeated bit for bit (a creature standing
// still casts the same sphere at the same triangles in every step) is answered from the memo
// with the very outcome the cast gave before.

#include <LinearMath/btVector3.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::physics_detail {

class CastMemo {
 public:
  // The inputs as raw bits: the cast shape's sizes, margins and limits, both cast poses, the
  // triangle's frame and its corners.
  static constexpr size_t KEY_WORDS = 50;
  using Key = std::array<uint32_t, KEY_WORDS>;
  // What the cast reported: nothing, or one hit.
  struct Outcome {
    bool hit = false;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar fraction = 0;
  };

  // The outcome kept for `key`, or null.
  const Outcome* Find(const Key& key) const {
    const Slot& s = _slots[SlotOf(key)];
    return s.used && s.key == key ? &s.outcome : nullptr;
  }
  void Keep(const Key& key, const Outcome& outcome) {
    Slot& s = _slots[SlotOf(key)];
    s.used = true;
    s.key = key;
    s.outcome = outcome;
  }

 private:
  static constexpr size_t SLOTS = 512;
  struct Slot {
    bool used = false;
    Key key{};
    Outcome outcome;
  };
  static size_t SlotOf(const Key& key) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t w : key) h = (h ^ w) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29)) % SLOTS;
  }
  std::array<Slot, SLOTS> _slots{};
};

}  // namespace engine::physics_detail
