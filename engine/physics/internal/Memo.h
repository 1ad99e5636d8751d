#pragma once
// Internal to engine/physics: outcomes of pure computations kept by their exact inputs. A query
// part that is a pure function of its inputs (a triangle cast, a line probed over a height field)
// and is asked again bit for bit (a creature standing still, a sight line between fixed points)
// is answered from the memo with the very outcome the computation gave before.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine::physics_detail {

// WORDS 32-bit words of input to an Outcome; SLOTS remembered at a time (a newer input takes its
// slot from an older one).
template <size_t WORDS, class Outcome, size_t SLOTS = 512>
class Memo {
 public:
  using Key = std::array<uint32_t, WORDS>;

  // Builds a key from floats (by their bits) and words, in order.
  class KeyWriter {
   public:
    void Put(float v) { Word(std::bit_cast<uint32_t>(v)); }
    void Word(uint32_t w) { _key[_n++] = w; }
    const Key& Done() const { return _key; }

   private:
    Key _key{};
    size_t _n = 0;
  };

  // The outcome kept for `key`, or null.
  const Outcome* Find(const Key& key) {
    const Slot& s = _slots[SlotOf(key)];
    if (!s.used || s.key != key) return nullptr;
    ++_answered;
    return &s.outcome;
  }
  // How many Find calls found their outcome.
  uint64_t Answered() const { return _answered; }
  void Keep(const Key& key, const Outcome& outcome) {
    Slot& s = _slots[SlotOf(key)];
    s.used = true;
    s.key = key;
    s.outcome = outcome;
  }

 private:
  struct Slot {
    bool used = false;
    Key key{};
    Outcome outcome{};
  };
  static size_t SlotOf(const Key& key) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t w : key) h = (h ^ w) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29)) % SLOTS;
  }
  std::array<Slot, SLOTS> _slots{};
  uint64_t _answered = 0;
};

}  // namespace engine::physics_detail
