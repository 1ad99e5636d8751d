#pragma once
// Data-only components for the content tools: they carry settings of the vegetation painter and
// the foliage set-up and do nothing in the game.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace engine {
class TextureAsset;
class TypeRegistry;
}  // namespace engine

namespace game {

class FoliageCamera : public engine::Component {};
class FoliageManager : public engine::Component {};

class FoliageObject : public engine::Component {
 public:
  std::shared_ptr<engine::TextureAsset> _texture;
  bool _sphere = true;
};

class Vegetation : public engine::Component {
 public:
  std::vector<engine::TemplateRef> _prefabs;
  bool _isCombined = false;
  float _opacity = 0.02f;
  float _editingRadius = 5;
  int _combineMeshes = 25;
  float _minSize = 1;
  float _maxSize = 1;
};

class CustomCollider : public engine::Component {
 public:
  bool _buildY = false;
};

void RegisterMarkerTypes(engine::TypeRegistry& r);

}  // namespace game
