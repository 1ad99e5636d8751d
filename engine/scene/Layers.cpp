/*
 * Keeps one process-wide table of layer names with a symmetric collision matrix, and turns names
 * into layer numbers and bit masks. The Layers functions read the table through
 * ProjectSettings::Get() on each call, so their answers follow the names it holds at that moment.
 */
#include "engine/scene/Layers.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {

ProjectSettings::ProjectSettings() {
  // All bits set: each pair collides until SetLayersCollide clears it.
  collisionMatrix.fill(0xFFFFFFFFu);
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
}

ProjectSettings& ProjectSettings::Get() {
  static ProjectSettings s;
  return s;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (collide) {
    // Both rows are written so that LayersCollide can read just one of them.
    collisionMatrix[a] |= 1u << b;
    collisionMatrix[b] |= 1u << a;
  } else {
    collisionMatrix[a] &= ~(1u << b);
    collisionMatrix[b] &= ~(1u << a);
  }
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (collisionMatrix[a] >> b) & 1u;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would match the first of them, slot 3 in
  // the default table.
  if (name.empty()) return -1;
  const auto& l = ProjectSettings::Get().layers;
  for (int i = 0; i < 32; ++i)
    if (l[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return ProjectSettings::Get().layers[layer];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) {
      m |= 1u << l;
      continue;
    }
    // A misspelt layer name would quietly leave a ray or a sensor blind: say so, once a name.
    static std::mutex lock;
    static std::set<std::string, std::less<>> warned;
    std::lock_guard<std::mutex> hold(lock);
    if (warned.insert(std::string(n)).second)
      Log::Warning("Layer \"", n, "\" is not one of the project's layers: left out of the mask");
  }
  return m;
}

uint32_t Layers::DefaultRaycastMask() {
  int ir = NameToLayer("Ignore Raycast");
  // With the default names this is ~(1u << 2), or 0xFFFFFFFB.
  return ir >= 0 ? ~(1u << ir) : ALL;
}

}  // namespace engine
