#pragma once
// CameraScene: one step of the closing sequence that the orbit camera plays from its scene
// queue: an optional camera move between two poses (a still shot with only the first pose),
// optional credits panels scrolling across the screen, music and a sound when it starts, the
// places where the cubs stand and where they walk to, and whether it is the last scene of the
// game. A scene with credits and a move plays its credits first and its move afterwards.
//
// Finished: a credits scene once its last panel is fully on screen; a move once 85 % of its time
// has passed (the last scene of the game 1 s before its end). Scenes keep updating and drawing
// after they finish, so panels scroll on while the next scene plays.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/camera/CreditsContainer.h"
#include "game/camera/CreditsEntry.h"

namespace engine {
class AudioClip;
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class CameraScene {
 public:
  static constexpr float CREDITS_TIME = 14.0f;  // seconds a panel takes to cross
  static constexpr float FADE_TIME = 3.0f;      // the last scene's fade to white
  static constexpr float FADE_OFFSET = 1.0f;
  static constexpr int TEXT_SIZE = 48;
  static constexpr int TEXT_SIZE_SMALL = 36;
  // The last scene of the game starts its fade this long before its end.
  static constexpr float END_FADE_LEAD = 4.0f;

  static void Register(engine::TypeRegistry& r);

  // Called by the camera when this scene becomes the current one.
  void StartScene(engine::Node& camera);
  // Called in every camera step for every scene up to the current one.
  void Update(float dt);
  // Called in the GUI pass for every scene up to the current one.
  void Render();
  bool CreditsFinished() const { return _creditsFinished; }
  bool SceneFinished() const { return _sceneFinished; }
  bool Finished() const { return _creditsFinished && _sceneFinished; }
  // The credits strip position carried from one scene to the next: how far the last panel's
  // right edge is from the screen's (0 for a scene with a move or without panels).
  float GetExtraPos() const;
  void SetExtraPos(float x);
  bool Started() const { return _started; }
  bool IsCutscene() const { return _isCutscene; }
  bool IsCredits() const { return _isCredits; }
  const std::vector<CreditsEntry>& Credits() const { return _credits; }

  // Content.
  engine::Ref<engine::Node> _point1;
  engine::Ref<engine::Node> _point2;
  std::vector<engine::Ref<engine::Node>> _cubStarts;
  std::vector<engine::Ref<engine::Node>> _cubEnds;
  std::string _font;  // a font of fonts.txt by name; empty or unknown: the default font
  std::vector<CreditsContainer> _containers;
  float _time = 5.0f;
  bool _endGame = false;
  bool _listCredits = false;
  std::shared_ptr<engine::AudioClip> _musicClip;
  std::shared_ptr<engine::AudioClip> _soundClip;

  // State.
  float _timer = 0;
  engine::Ref<engine::Node> _camera;
  bool _creditsFinished = false;
  bool _sceneFinished = false;

 private:
  void BuildCredits();
  void PlaceCubs();
  void StartPlaying();
  void SetCameraPose();

  std::vector<CreditsEntry> _credits;
  bool _isCutscene = true;
  bool _isCredits = true;
  bool _started = false;
};

}  // namespace game
