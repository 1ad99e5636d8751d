/*
 * Enters the data-only components in the type registry, pairing each field's registered name with
 * the member that holds its value.
 */
#include "game/world/Markers.h"

#include "engine/render/TextureAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void RegisterMarkerTypes(engine::TypeRegistry& r) {
  // These two types have no fields, so only their names are registered.
  r.AddComponent<FoliageCamera, engine::Component>("FoliageCamera");
  r.AddComponent<FoliageManager, engine::Component>("FoliageManager");
  r.AddComponent<FoliageObject, engine::Component>("FoliageObject")
      .Field("_texture", &FoliageObject::_texture)
      .Field("_sphere", &FoliageObject::_sphere);
  // The strings are independent of the C++ identifiers: renaming a member does not rename its
  // registered field.
  r.AddComponent<Vegetation, engine::Component>("Vegetation")
      .Field("_prefabs", &Vegetation::_prefabs)
      .Field("_isCombined", &Vegetation::_isCombined)
      .Field("_opacity", &Vegetation::_opacity)
      .Field("_editingRadius", &Vegetation::_editingRadius)
      .Field("_combineMeshes", &Vegetation::_combineMeshes)
      .Field("_minSize", &Vegetation::_minSize)
      .Field("_maxSize", &Vegetation::_maxSize);
  r.AddComponent<CustomCollider, engine::Component>("CustomCollider")
      .Field("_buildY", &CustomCollider::_buildY);
}

}  // namespace game
