#pragma once
// Tutorial: one picture of the tutorial queue, as placed on a TutorialTrigger in a level. The
// touch picture is used instead of the keyboard-and-mouse one when it is set.

#include <memory>

#include "engine/core/Vector.h"
#include "engine/render/TextureAsset.h"

namespace game {

struct Tutorial {
  std::shared_ptr<engine::TextureAsset> _tutorialTexture;
  std::shared_ptr<engine::TextureAsset> _mobTutorialTexture;
  // Seconds the picture stays; counts down while it is shown.
  float _time = 0;
  // Screen position: -1 left / top edge, 1 right / bottom edge, 0 centre.
  engine::Vector2 _offset;
  // The full time, copied from _time when queued.
  float _startTime = 0;

  // The picture drawn: the touch picture when set, else the keyboard-and-mouse one.
  const engine::Texture* Picture() const {
    if (_mobTutorialTexture) return _mobTutorialTexture->Get();
    return _tutorialTexture ? _tutorialTexture->Get() : nullptr;
  }
};

}  // namespace game
