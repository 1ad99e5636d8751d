#pragma once
// AudioHighPassFilter: filters out the low end of the sound of the AudioSource on the same node
// while enabled. Cut-off 10 Hz (nothing removed) to 22000 Hz (only the highest sounds remain).
// The mixer's filter is a shelf that approximates this cut-off (see OpenAlBackend.cpp).

#include "engine/scene/Component.h"

namespace engine {

class TypeRegistry;

class AudioHighPassFilter : public Component {
 public:
  static constexpr float MIN_CUTOFF = 10.0f;
  static constexpr float MAX_CUTOFF = 22000.0f;
  static void Register(TypeRegistry& r);

  float CutoffFrequency() const;
  void SetCutoffFrequency(float hz);

 private:
  float _cutoffFrequency = 5000.0f;
};

}  // namespace engine
