#pragma once
// GroundTheme: placed on a terrain object; the dust effect copied at a running creature's foot
// on each footstep while it stands on that terrain. The template removes itself.

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class GroundTheme : public engine::Component {
 public:
  engine::TemplateRef _effectPrefab;
};

}  // namespace game
