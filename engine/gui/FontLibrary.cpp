/*
 * Parses the font list and keeps the loaded fonts in one process-wide vector. Load reads the file
 * and passes its text to LoadFromText, which first collects names and file paths from the whole
 * text and only then opens the fonts. Find walks the vector in load order and returns raw pointers
 * that the vector still owns.
 */
#include "engine/gui/FontLibrary.h"

#include <memory>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::unique_ptr<Font>>& Fonts() {
  static std::vector<std::unique_ptr<Font>> fonts;
  return fonts;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' of a CRLF line ending is still there after the split at '\n' and goes here.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}
}  // namespace

int FontLibrary::Load(const std::filesystem::path& contentFolder) {
  auto path = contentFolder / "fonts.txt";
  auto text = Files::ReadText(path);
  if (!text) {
    Log::Error("Fonts not loaded: ", path.string());
    return 0;
  }
  return LoadFromText(*text, contentFolder);
}

int FontLibrary::LoadFromText(std::string_view text, const std::filesystem::path& contentFolder) {
  struct Entry {
    std::string name;
    std::vector<std::filesystem::path> files;
  };
  std::vector<Entry> entries;
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // On a last line without '\n', end is npos and substr takes all the remaining text.
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" already fails the first test, so size() - 2 is only computed for lines of two
      // or more characters and cannot wrap around.
      if (line.back() != ']' || Trim(line.substr(1, line.size() - 2)).empty()) {
        Log::Error("fonts.txt line ", lineNumber, ": bad font name ", line);
        entries.push_back({});  // files up to the next name are ignored
        continue;
      }
      entries.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    if (entries.empty()) {
      Log::Error("fonts.txt line ", lineNumber, ": font file before any font name");
      continue;
    }
    std::filesystem::path file{std::string(line)};
    entries.back().files.push_back(file.is_absolute() ? file : contentFolder / file);
  }
  int added = 0;
  for (auto& e : entries) {
    // Find also sees fonts added earlier in this loop, so of two entries with the same name the
    // first wins.
    if (e.name.empty() || Find(e.name)) continue;
    // A font without a usable face is added and counted too, since Font::Load returns an object
    // even then.
    Fonts().push_back(Font::Load(e.name, e.files));
    ++added;
  }
  return added;
}

Font* FontLibrary::Find(std::string_view name) {
  for (auto& f : Fonts()) {
    if (f->Name() == name) return f.get();
  }
  return nullptr;
}

Font* FontLibrary::Default() {
  if (Font* f = Find(DEFAULT_FONT)) return f;
  return Fonts().empty() ? nullptr : Fonts().front().get();
}

int FontLibrary::Count() {
  return static_cast<int>(Fonts().size());
}

void FontLibrary::Clear() {
  Fonts().clear();
}

}  // namespace engine
