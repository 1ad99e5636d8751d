#pragma once
// MouseCamera: the play camera on the main camera node. It orbits the mother at a chosen
// distance and height, turned by a finger on the right half of the screen (or the mouse),
// zoomed by the scroll wheel or game-pad buttons 13 and 14, smoothed, lifted with the mother's
// head bob, shaken by the active camera shakes and kept out of the terrain. It can be locked in
// place, fully locked against input, pointed at an override node (it then only turns to look at
// it), or handed a queue of camera scenes whose last one ends the game.
//
// Modes, tested in this order every physics step: scene playback (while queued scenes are not
// all played), follow override, locked, free orbit. Without the mother only scene playback runs.
//
// MouseCamera::SetEnabled is the orbit input switch (`_enabled`), not the component's enabled
// flag (Component::SetEnabled).

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "game/camera/BaseCamera.h"
#include "game/camera/Shake.h"

namespace engine {
class Node;
class TypeRegistry;
}  // namespace engine

namespace game {

class CameraScene;

class MouseCamera : public BaseCamera {
 public:
  static constexpr float MIN_Y = -1.25f;
  static constexpr float MAX_Y = 12.0f;
  static constexpr float MIN_DISTANCE = 6.0f;
  static constexpr float MAX_DISTANCE = 16.0f;
  static constexpr float SCROLL_FORCE = 5.0f;
  // The least distance the ground collision leaves between the camera and her, along the line
  // to an obstacle nearer than its pull-in distance.
  static constexpr float MIN_WALL_GAP = 0.5f;
  // Game-pad buttons that zoom in and out.
  static constexpr int ZOOM_IN_BUTTON = 13;
  static constexpr int ZOOM_OUT_BUTTON = 14;
  static constexpr float ENDING_FADE = 8.0f;
  static constexpr float EXIT_FADE = 2.0f;
  static constexpr const char* MENU_SCENE = "Menu_00";

  // Vertical finger motion inverted (settings key "MouseInvert").
  static inline bool INVERTED = false;
  static void UpdateInvert(bool i) { INVERTED = i; }

  static void Register(engine::TypeRegistry& r);

  void SetFollowOverride(engine::Node* t) { _followOverride = t; }
  engine::Node* FollowOverride() const { return _followOverride.Get(); }
  // Freezes the camera where it is now.
  void LockCamera();
  bool Locked() const { return _locked; }
  // Orbit input on or off; the mouse cursor is shown while it is off.
  void SetEnabled(bool b);
  bool InputEnabled() const { return _enabled; }
  void SetFullyLocked(bool l) { _fullyLocked = l; }
  bool FullyLocked() const { return _fullyLocked; }

  void AddShake(Shake::ShakeType type) { _currentShakes.emplace_back(type); }
  const std::vector<Shake>& Shakes() const { return _currentShakes; }

  // Queues a camera scene; the first one disables the menus on this node for good. A scene
  // that becomes the current one at once (the first, or one queued after all others played)
  // starts at once.
  void AddScene(std::shared_ptr<CameraScene> cs);
  const std::vector<std::shared_ptr<CameraScene>>& Scenes() const { return _currentScenes; }
  int CurrentScene() const { return _currentScene; }
  bool IsEnding() const { return _ending; }
  bool IsExiting() const { return _exiting; }

  engine::Vector2 Angle() const { return _angle; }
  void SetAngle(engine::Vector2 a) { _angle = a; }
  int FingerId() const { return _fingerId; }
  engine::Vector3 LastPos() const { return _lastPos; }
  void SetLastPos(engine::Vector3 p) { _lastPos = p; }

  void OnStart() override;
  void OnGui() override;

  // Content fields.
  bool _collideWithGround = false;
  float _distance = 6.0f;
  float _height = 2.0f;
  float _lookHeight = 1.0f;
  engine::Vector2 _mouseSensitivity{1.0f, 1.0f};
  engine::Vector2 _mouseMaxSpeed{1200.0f, 1200.0f};
  bool _fullyLocked = false;
  // Set by the mother to her own node while she is pinned.
  engine::Ref<engine::Node> _followOverride;

 protected:
  void Logic(float dt) override;

 private:
  void PlayScenes(float dt);
  void LookAtOverride(engine::Node& target, float dt);
  void Orbit(float dt);
  void TouchOrbit(float dt);
  void Zoom(float dt);
  void HeadBob();
  void ApplyShakes();
  void CollideWithGround();
  void DisableMenus();
  engine::Task Ending();
  engine::Task ExitDuringCredits();
  engine::Task FadeAndEnd(float seconds);
  void EndGame();

  bool _enabled = false;
  engine::Vector2 _angle;
  int _fingerId = -1;
  engine::Ref<engine::Node> _followBone;
  engine::Vector3 _startBonePos;
  engine::Vector3 _startPlayerPos;
  std::vector<Shake> _currentShakes;
  std::vector<std::shared_ptr<CameraScene>> _currentScenes;
  int _currentScene = 0;
  bool _locked = false;
  engine::Vector3 _lockedPosition;
  engine::Vector3 _lockedRotation;
  engine::Vector3 _lastPos;
  bool _ending = false;
  bool _exiting = false;
};

}  // namespace game
