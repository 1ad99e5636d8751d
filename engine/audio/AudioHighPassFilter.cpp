/*
 * Holds the cut-off that AudioSource copies into its voice parameters.
 */
#include "engine/audio/AudioHighPassFilter.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void AudioHighPassFilter::Register(TypeRegistry& r) {
  r.AddComponent<AudioHighPassFilter, Component>("AudioHighPassFilter")
      .Field("_cutoffFrequency", &AudioHighPassFilter::_cutoffFrequency);
}

float AudioHighPassFilter::CutoffFrequency() const {
  // The registered field can hold a value the setter never limited: 5 reads as 10, and NaN as the
  // default.
  return std::isfinite(_cutoffFrequency) ? Mathf::Clamp(_cutoffFrequency, MIN_CUTOFF, MAX_CUTOFF)
                                         : 5000.0f;
}

void AudioHighPassFilter::SetCutoffFrequency(float hz) {
  // A non-finite value leaves the old cut-off in place.
  if (std::isfinite(hz)) _cutoffFrequency = Mathf::Clamp(hz, MIN_CUTOFF, MAX_CUTOFF);
}

}  // namespace engine
