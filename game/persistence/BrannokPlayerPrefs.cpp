/*
 * Owns the single process-wide store and creates the file-backed one on demand.
 */
#include "game/persistence/BrannokPlayerPrefs.h"

#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"

namespace game {

std::unique_ptr<BrannokPlayerPrefs> BrannokPlayerPrefs::_instance;

BrannokPlayerPrefs& BrannokPlayerPrefs::Get() {
  if (!_instance) {
    _instance = std::make_unique<BrannokPlayerPrefsSaveToFile>();
    _instance->Initialize();
  }
  return *_instance;
}

// Destroys the previous store, ending references from earlier Get() calls; Initialize() is not
// called on the new one.
void BrannokPlayerPrefs::SetInstance(std::unique_ptr<BrannokPlayerPrefs> store) {
  _instance = std::move(store);
}

}  // namespace game
