#pragma once
// CameraScene: one step of the closing sequence that the orbit camera plays from its scene
// queue (a camera move between two poses, credits panels, music, cub paths, the last scene of
// the game). It holds what the camera uses: starting, updating and drawing a scene, its two
// "finished" halves, the end-game flag and the strip position handed from one scene to the
// next. A placeholder until the scenes' own behaviour (poses, panels, cubs, sounds) exists: a
// scene only keeps its camera node and its clock, and reports finished when its flags are set.

#include <vector>

#include "engine/scene/Ref.h"
#include "game/camera/CreditsContainer.h"

namespace engine {
class Node;
}

namespace game {

class CameraScene {
 public:
  // Called by the camera when this scene becomes the current one.
  void StartScene(engine::Node& camera);
  // Called in every camera step for every scene up to the current one.
  void Update(float dt);
  // Called in the GUI pass for every scene up to the current one.
  void Render();
  bool CreditsFinished() const { return _creditsFinished; }
  bool SceneFinished() const { return _sceneFinished; }
  bool Finished() const { return _creditsFinished && _sceneFinished; }
  // The credits strip position carried from one scene to the next.
  float GetExtraPos() const { return _extraPos; }
  void SetExtraPos(float x) { _extraPos = x; }
  bool Started() const { return _started; }

  // Content.
  engine::Ref<engine::Node> _point1;
  engine::Ref<engine::Node> _point2;
  std::vector<CreditsContainer> _containers;
  float _time = 5.0f;
  bool _endGame = false;
  bool _listCredits = false;

  // State.
  float _timer = 0;
  engine::Ref<engine::Node> _camera;
  bool _creditsFinished = false;
  bool _sceneFinished = false;

 private:
  float _extraPos = 0;
  bool _started = false;
};

}  // namespace game
