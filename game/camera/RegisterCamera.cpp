#include "game/camera/RegisterCamera.h"

#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/camera/BaseCamera.h"
#include "game/camera/CameraScene.h"
#include "game/camera/FollowCamera.h"
#include "game/camera/MouseCamera.h"
#include "game/camera/Shake.h"
#include "game/camera/ShakeTrigger.h"
#include "game/ui/MenuHooks.h"

namespace game {

void RegisterCameraTypes(engine::TypeRegistry& r) {
  using ST = Shake::ShakeType;
  r.AddEnum<ST>("ShakeType", {{"TREE", ST::TREE},
                              {"ATTACKED_SMALL", ST::ATTACKED_SMALL},
                              {"ATTACKED_LARGE", ST::ATTACKED_LARGE},
                              {"WAVE", ST::WAVE},
                              {"BIRD", ST::BIRD},
                              {"LOG_FALL", ST::LOG_FALL},
                              {"LOG_SHAKE", ST::LOG_SHAKE}});
  BaseCamera::Register(r);
  MouseCamera::Register(r);
  FollowCamera::Register(r);
  ShakeTrigger::Register(r);
  CameraScene::Register(r);
  // The pause menu hands the pointer to the orbit camera on its node and back; the settings
  // menu's invert toggle reaches the camera at once.
  MenuHooks::cameraControl = [](engine::Node& node, bool enabled) {
    MouseCamera* camera = node.GetComponent<MouseCamera>();
    if (camera) camera->SetEnabled(enabled);
    return camera != nullptr;
  };
  MenuHooks::mouseInverted = [](bool inverted) { MouseCamera::UpdateInvert(inverted); };
}

}  // namespace game
