#pragma once
// The immediate-mode GUI. During the engine's GUI pass components call these functions; each
// call appends to the frame's draw list, which the front-end draws over the 3D picture (headless
// runs build the same list). Coordinates are pixels, origin upper-left, y growing downwards.
//
// Frame: BeginFrame(w, h), then for every component BeginComponent() and its GUI hook, then
// EndFrame(). Calls outside a frame draw nothing.
//
// Depth: each item takes Depth() at the time of its call; BeginFrame and BeginComponent reset it
// to 0, so a component sets it at the start of its hook. Lower depth is drawn later (on top);
// equal depths keep their call order.
//
// Colour: SetColor tints everything drawn after it: textures are multiplied by it, text is drawn
// in style colour x GUI colour. BeginFrame resets it to opaque white.

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/gui/DrawList.h"
#include "engine/gui/GuiStyle.h"
#include "engine/render/Texture.h"

namespace engine {

class Gui {
 public:
  static void BeginFrame(int screenWidth, int screenHeight);
  // The finished draw list in drawing order (see DrawList); empty outside a frame.
  static DrawList EndFrame();
  static bool InFrame();
  static void BeginComponent();

  static void SetDepth(int depth);
  static int Depth();
  static void SetColor(const Color& c);
  static Color GetColor();

  // Draws the whole texture stretched over `rect`, tinted by the GUI colour. Null draws nothing.
  static void DrawTexture(const Rect& rect, const Texture* texture);
  static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
  // With DefaultLabelStyle(): default font and size, white, upper left, word wrap, clipped.
  static void Label(const Rect& rect, std::string_view text);
  static const GuiStyle& DefaultLabelStyle();

  // The screen size of the current (or last) frame; SetScreenSize tells it before any frame
  // (start hooks lay out menus from it). 0 x 0 until either is called.
  static int ScreenWidth();
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
};

}  // namespace engine
