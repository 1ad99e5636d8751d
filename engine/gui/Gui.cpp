/*
 * Collects GUI calls into a draw list held in one process-wide context. BeginFrame resets depth,
 * colour and list; DrawTexture and Label append items stamped with the current depth and colour;
 * EndFrame sorts them and hands the list over. Outside a frame the drawing calls return without
 * effect, while depth, colour and screen size can still be set. The context has no lock, so calls
 * must not overlap between threads.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <string>

#include "engine/gui/TextLayout.h"

namespace engine {

namespace {
struct Context {
  bool inFrame = false;
  int width = 0, height = 0;
  int depth = 0;
  Color color = Color::White();
  DrawList list;
};

Context& Current() {
  static Context context;
  return context;
}
}  // namespace

void Gui::BeginFrame(int screenWidth, int screenHeight) {
  Context& c = Current();
  c.inFrame = true;
  SetScreenSize(screenWidth, screenHeight);
  c.depth = 0;
  c.color = Color::White();
  c.list = DrawList();
}

DrawList Gui::EndFrame() {
  Context& c = Current();
  if (!c.inFrame) return {};
  c.inFrame = false;
  DrawList out = std::move(c.list);
  // A moved-from list is valid but not guaranteed to be empty, so a new one takes its place.
  c.list = DrawList();
  auto& items = out.MutableItems();
  // Items of depth 0, 5, 0 come out as 5, 0, 0. The sort must be stable to keep the two zeros in
  // call order.
  std::stable_sort(items.begin(), items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  return out;
}

bool Gui::InFrame() {
  return Current().inFrame;
}

void Gui::BeginComponent() {
  // Only the depth is reset, so a colour set by one component carries over to the next within the
  // frame.
  Current().depth = 0;
}

void Gui::SetDepth(int depth) {
  Current().depth = depth;
}
int Gui::Depth() {
  return Current().depth;
}
void Gui::SetColor(const Color& c) {
  Current().color = c;
}
Color Gui::GetColor() {
  return Current().color;
}

void Gui::DrawTexture(const Rect& rect, const Texture* texture) {
  Context& c = Current();
  if (!c.inFrame || !texture) return;
  DrawItem item;
  item.kind = DrawItem::Kind::TEXTURE;
  item.depth = c.depth;
  item.rect = rect;
  item.color = c.color;
  item.texture = texture;
  // The quad's uv and clipped keep their defaults, which show the whole texture uncut.
  DrawQuad q;
  q.rect = rect;
  q.texture = texture;
  q.color = c.color;
  item.quads.push_back(q);
  c.list.MutableItems().push_back(std::move(item));
}

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  Context& c = Current();
  if (!c.inFrame) return;
  DrawItem item;
  item.kind = DrawItem::Kind::TEXT;
  item.depth = c.depth;
  item.rect = rect;
  item.color = style.textColor * c.color;
  item.text = std::string(text);
  item.fontSize = style.ResolvedSize();
  Font* font = style.ResolvedFont();
  // Without a usable face the item is still recorded with its text and size, but it has no quads
  // and so nothing to draw.
  if (font && font->FaceCount() > 0) {
    float wrapWidth = style.wordWrap ? rect.width : 0;
    TextBlock block = LayoutText(*font, item.fontSize, text, wrapWidth);
    item.quads = PlaceGlyphs(*font, item.fontSize, block, rect, style.alignment, item.color);
    if (style.clipping == GuiStyle::Clipping::CLIP) {
      // This only marks the quads with the label's rectangle; the cutting is done in
      // DrawList::Flatten.
      for (auto& q : item.quads) {
        q.clipped = true;
        q.clip = rect;
      }
    }
  }
  c.list.MutableItems().push_back(std::move(item));
}

const GuiStyle& Gui::DefaultLabelStyle() {
  // Built once, on the first call, so the returned reference stays valid for later calls.
  static const GuiStyle style = [] {
    GuiStyle s;
    s.wordWrap = true;
    s.clipping = GuiStyle::Clipping::CLIP;
    return s;
  }();
  return style;
}

void Gui::Label(const Rect& rect, std::string_view text) {
  Label(rect, text, DefaultLabelStyle());
}

int Gui::ScreenWidth() {
  return Current().width;
}
int Gui::ScreenHeight() {
  return Current().height;
}

void Gui::SetScreenSize(int width, int height) {
  // Negative sizes are stored as 0, so layout code reading them never sees a negative width or
  // height.
  Current().width = std::max(width, 0);
  Current().height = std::max(height, 0);
}

}  // namespace engine
