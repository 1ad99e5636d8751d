#pragma once
// A reading of a content file (JSON with comments and trailing commas) that remembers where each
// value sits in the text, so that a tool can replace a few values and leave every other byte
// (comments, layout, key order) as it was.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::navbake {

struct JsonSpan {
  enum class Kind { OBJECT, ARRAY, STRING, NUMBER, LITERAL };
  Kind kind = Kind::LITERAL;
  size_t begin = 0;  // first byte of the value
  size_t end = 0;    // one past its last byte ('}' or ']' included)
  std::string text;  // a string's decoded text
  std::vector<std::pair<std::string, JsonSpan>> members;  // objects, in file order
  std::vector<JsonSpan> items;                            // arrays
  bool trailingComma = false;  // objects and arrays: a comma follows the last element
  size_t lastComma = 0;        // where the comma after the latest element sits

  const JsonSpan* Get(std::string_view key) const;
};

// Null with `error` set ("line L: what") when the text is not a well-formed content file.
std::optional<JsonSpan> ParseJsonSpans(std::string_view text, std::string& error);

// Text edits applied from the back, so that earlier offsets stay valid. Edits must not overlap.
struct TextEdit {
  size_t begin;
  size_t end;
  std::string replacement;
};
std::string ApplyEdits(std::string_view text, std::vector<TextEdit> edits);

// An edit that sets `key` of `object` to `valueText`: replaces the value when the key is there,
// otherwise adds the member before the closing brace.
TextEdit SetMember(const JsonSpan& object, std::string_view key, std::string valueText);

// A JSON string literal for `s`.
std::string Quote(std::string_view s);

}  // namespace game::navbake
