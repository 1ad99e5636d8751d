#pragma once
// Internal to engine/physics: outcomes of pure computations kept by their exact inputs. A query
// part that is a pure function of its inputs (a sphere swept at a height field, a line probed
// over one) and is asked again bit for bit (a creature standing still, a sight line between fixed
// points) is answered from the memo with the very outcome the computation gave before.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine::physics_detail {

// WORDS 32-bit words of input to an Outcome; SLOTS remembered at a time (a newer input takes its
// slot from an older one).
template <size_t WORDS, class Outcome, size_t SLOTS = 256>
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
    const uint64_t h = HashOf(key);
    const size_t at = static_cast<size_t>(h % SLOTS);
    if (_hashes[at] != h || _slots[at].key != key) return nullptr;
    ++_answered;
    return &_slots[at].outcome;
  }
  void Keep(const Key& key, const Outcome& outcome) {
    const uint64_t h = HashOf(key);
    const size_t at = static_cast<size_t>(h % SLOTS);
    _hashes[at] = h;
    _slots[at].key = key;
    _slots[at].outcome = outcome;
  }
  // How many Find calls found their outcome.
  uint64_t Answered() const { return _answered; }

 private:
  struct Slot {
    Key key{};
    Outcome outcome{};
  };
  // Never 0, which marks an empty slot; the hashes sit apart so that a miss reads no slot.
  static uint64_t HashOf(const Key& key) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t w : key) h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    return h | 1;
  }
  std::array<uint64_t, SLOTS> _hashes{};
  std::array<Slot, SLOTS> _slots{};
  uint64_t _answered = 0;
};

}  // namespace engine::physics_detail
