#pragma once
// The game's fonts by name, read from <content>/fonts.txt:
//
//   # a comment
//   [Default]
//   /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
//   fonts/Extra.ttf
//
// A line "[Name]" starts a font; each following line is one font file (absolute, or relative to
// the content folder), tried in that order for every character. Fonts live until Clear().

#include <filesystem>
#include <string_view>

#include "engine/gui/Font.h"

namespace engine {

class FontLibrary {
 public:
  static constexpr const char* DEFAULT_FONT = "Default";

  // Reads fonts.txt from the content folder and loads every font in it; a font whose name is
  // already loaded is kept as it is. Returns the number of fonts added. A missing file is logged.
  static int Load(const std::filesystem::path& contentFolder);
  // The same from the text of a fonts file.
  static int LoadFromText(std::string_view text, const std::filesystem::path& contentFolder);

  // Null when no font has that name.
  static Font* Find(std::string_view name);
  // The font named "Default", else the first font loaded, else null.
  static Font* Default();
  static int Count();
  // Destroys every font (pointers handed out before become invalid).
  static void Clear();
};

}  // namespace engine
