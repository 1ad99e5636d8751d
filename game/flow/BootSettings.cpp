/*
 * Reads the stored settings and pushes each to its subsystem. Apply passes the present resolution
 * and quality as fallbacks, so a store without those keys changes neither. Sanitize checks the
 * resolution before it reaches the screen.
 */
#include "game/flow/BootSettings.h"

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/Node.h"
#include "engine/settings/SettingsStore.h"
#include "game/audio/AudioManager.h"
#include "game/camera/MouseCamera.h"

namespace game {

namespace {
bool SideOk(int v) {
  return v >= 1 && v <= BootSettings::MAX_SIDE;
}
}  // namespace

BootSettings::Resolution BootSettings::Sanitize(Resolution stored, Resolution current) {
  if (SideOk(stored.width) && SideOk(stored.height)) return stored;
  // The pair is taken or dropped whole: 0 x 1080 yields the current width and height, not a mix.
  // The current size is returned unchecked.
  engine::Log::Warning("Stored resolution ", stored.width, " x ", stored.height,
                       " is out of range; keeping ", current.width, " x ", current.height, ".");
  return current;
}

void BootSettings::Apply() {
  engine::SettingsStore& s = engine::SettingsStore::Get();
  const bool fullScreen = s.GetInt("Fullscreen", 0) == 1;
  const engine::Screen::Resolution cur = engine::Screen::CurrentResolution();
  const Resolution res = Sanitize({s.GetInt("Width", cur.width), s.GetInt("Height", cur.height)},
                                  {cur.width, cur.height});
  engine::Screen::SetResolution(res.width, res.height, fullScreen);
  engine::QualitySettings::SetQualityLevel(
      s.GetInt("KovexGraphicsQuality", engine::QualitySettings::GetQualityLevel()));
  MouseCamera::UpdateInvert(s.GetInt("MouseInvert", 0) == 1);
  AudioManager::UpdateVolumes();
}

}  // namespace game
