/*
 * Keeps one process-wide visibility flag, which is true until SetVisible first changes it.
 */
#include "engine/gui/Cursor.h"

namespace engine {

namespace {
bool& VisibleFlag() {
  static bool visible = true;
  return visible;
}
}  // namespace

void Cursor::SetVisible(bool visible) {
  VisibleFlag() = visible;
}
bool Cursor::Visible() {
  return VisibleFlag();
}

}  // namespace engine
