#include "game/ui/RegisterUi.h"

#include "game/ui/MenuBase.h"

namespace game {

void RegisterUiTypes(engine::TypeRegistry& r) {
  MenuBase::Register(r);
}

}  // namespace game
