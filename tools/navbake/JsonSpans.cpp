/*
 * Parses content text by recursive descent into a tree of byte ranges, and turns changes to that
 * tree into text edits. A caller parses, asks SetMember for edits against the spans, and passes
 * them all to ApplyEdits together. The offsets hold only for the exact text that was parsed, so
 * edited text must be parsed again before further edits are made.
 */
#include "tools/navbake/JsonSpans.h"

#include <algorithm>

namespace game::navbake {

// A linear search in file order: the first of duplicate names wins, and a span that is no object
// has no members and gives null. The pointer leads into this span's own storage.
const JsonSpan* JsonSpan::Get(std::string_view key) const {
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

namespace {

class Reader {
 public:
  explicit Reader(std::string_view t) : _t(t) {}

  std::optional<JsonSpan> Run(std::string& error) {
    std::optional<JsonSpan> v = Value(0);
    if (v) {
      Skip();
      if (_at != _t.size()) Fail("text after the end of the file's value");
    }
    // Skip can report an unclosed comment without stopping its caller, so a value may exist beside
    // an error; the error decides.
    if (!_error.empty()) {
      error = _error;
      return std::nullopt;
    }
    return v;
  }

 private:
  bool Fail(std::string what) {
    if (_error.empty()) {
      const int line = 1 + static_cast<int>(std::count(_t.begin(), _t.begin() + _at, '\n'));
      _error = "line " + std::to_string(line) + ": " + what;
    }
    return false;
  }

  void Skip() {
    while (_at < _t.size()) {
      const char c = _t[_at];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_at;
      } else if (_t.substr(_at, 2) == "//") {
        while (_at < _t.size() && _t[_at] != '\n') ++_at;
      } else if (_t.substr(_at, 2) == "/*") {
        const size_t close = _t.find("*/", _at + 2);
        if (close == std::string_view::npos) {
          Fail("unclosed comment");
          // Moving to the end makes the callers find no more input instead of reading the
          // comment's contents as values.
          _at = _t.size();
          return;
        }
        _at = close + 2;
      } else {
        return;
      }
    }
  }

  // Expects `_at` on the opening quote and leaves it just past the closing one, with the decoded
  // text appended to `out`.
  bool String(std::string& out) {
    ++_at;  // the opening quote
    while (_at < _t.size()) {
      const char c = _t[_at++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (_at >= _t.size()) break;
      const char e = _t[_at++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          // Names the tools match never hold escaped code points; keep the escape as written.
          out += "\\u";
          break;
        // Covers the escaped quote, backslash and slash; an unknown escape yields its character
        // without the backslash.
        default:
          out += e;
          break;
      }
    }
    return Fail("unclosed string");
  }

  // Reads one value after skipping blanks and comments, so `begin` is its first real byte. The
  // depth limit bounds the recursion, which uses the call stack.
  std::optional<JsonSpan> Value(int depth) {
    if (depth > 256) {
      Fail("nested too deeply");
      return std::nullopt;
    }
    Skip();
    if (_at >= _t.size()) {
      Fail("a value is missing");
      return std::nullopt;
    }
    JsonSpan v;
    v.begin = _at;
    const char c = _t[_at];
    if (c == '{' || c == '[') {
      const bool object = c == '{';
      const char close = object ? '}' : ']';
      v.kind = object ? JsonSpan::Kind::OBJECT : JsonSpan::Kind::ARRAY;
      ++_at;
      for (;;) {
        Skip();
        // Tested before each element, so both an empty container and a trailing comma end here: in
        // [1,] the comma loops back and finds the bracket.
        if (_at < _t.size() && _t[_at] == close) {
          ++_at;
          break;
        }
        std::string key;
        if (object) {
          if (_at >= _t.size() || _t[_at] != '"') {
            Fail("a member name is missing");
            return std::nullopt;
          }
          if (!String(key)) return std::nullopt;
          Skip();
          if (_at >= _t.size() || _t[_at] != ':') {
            Fail("':' is missing");
            return std::nullopt;
          }
          ++_at;
        }
        std::optional<JsonSpan> item = Value(depth + 1);
        if (!item) return std::nullopt;
        if (object)
          v.members.emplace_back(std::move(key), std::move(*item));
        else
          v.items.push_back(std::move(*item));
        Skip();
        // Cleared after each element, so only a comma after the last one counts: [1, 2] ends with
        // false, though `lastComma` still points at the comma after 1.
        v.trailingComma = false;
        if (_at < _t.size() && _t[_at] == ',') {
          v.lastComma = _at++;
          v.trailingComma = true;
          continue;
        }
        if (_at < _t.size() && _t[_at] == close) {
          ++_at;
          break;
        }
        Fail(object ? "',' or '}' is missing" : "',' or ']' is missing");
        return std::nullopt;
      }
    } else if (c == '"') {
      v.kind = JsonSpan::Kind::STRING;
      if (!String(v.text)) return std::nullopt;
    } else {
      // The first character alone picks the kind, and the token runs to the next delimiter. A
      // slash ends it too, so a comment may follow a number directly.
      const bool number = c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9');
      v.kind = number ? JsonSpan::Kind::NUMBER : JsonSpan::Kind::LITERAL;
      while (_at < _t.size()) {
        const char d = _t[_at];
        if (d == ',' || d == '}' || d == ']' || d == ' ' || d == '\t' || d == '\n' || d == '\r' ||
            d == '/')
          break;
        ++_at;
      }
      // A delimiter where a value should start, as in [,], gives an empty token.
      if (_at == v.begin) {
        Fail("unexpected character");
        return std::nullopt;
      }
    }
    v.end = _at;
    return v;
  }

  std::string_view _t;
  size_t _at = 0;
  std::string _error;
};

}  // namespace

std::optional<JsonSpan> ParseJsonSpans(std::string_view text, std::string& error) {
  return Reader(text).Run(error);
}

// The sort is not stable, so two insertions at the same offset land in no fixed order.
std::string ApplyEdits(std::string_view text, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (const TextEdit& e : edits) out.replace(e.begin, e.end - e.begin, e.replacement);
  return out;
}

// `valueText` goes in as raw JSON, so a string value must already have passed through Quote.
TextEdit SetMember(const JsonSpan& object, std::string_view key, std::string valueText) {
  for (const auto& [k, v] : object.members)
    if (k == key) return {v.begin, v.end, std::move(valueText)};
  std::string member = Quote(key) + ": " + valueText;
  const size_t close = object.end - 1;  // the closing brace
  if (object.members.empty()) return {close, close, member};
  // After the last member (and its trailing comma, if any), on the layout of that member.
  const JsonSpan& last = object.members.back().second;
  size_t at = last.end;
  std::string insert;
  // With {"a": 1,} the new member goes behind the comma and brings its own, giving {"a": 1, "k":
  // 2,}. Without a trailing comma it starts with one instead.
  if (object.trailingComma) {
    at = object.lastComma + 1;
    insert = " " + member + ",";
  } else {
    insert = ", " + member;
  }
  return {at, at, insert};
}

// Escapes what would end or break the literal; Reader's String decodes the result back to `s`.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace game::navbake
