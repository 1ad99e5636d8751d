// The reader of JSON::Decode: one object from position 0 of UTF-8 bytes.

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "game/persistence/JSON.h"

namespace game {

ParseErrorExeption::ParseErrorExeption(std::span<const uint8_t> data, size_t position) {
  position = std::min(position, data.size());
  size_t line = 1;
  size_t lastFeed = 0;
  for (size_t i = 0; i < position; ++i) {
    if (data[i] == '\n') {
      ++line;
      lastFeed = i;
    }
  }
  text = "Error on line: " + std::to_string(line) + " Char: " + std::to_string(position - lastFeed);
}

namespace {

// Counting the comma as white space makes separators optional and repeatable: "[1 2]", "[1,2,]"
// and "[1,,2]" each give two values. The trailing commas of the writer depend on this.
bool IsWhiteSpace(uint8_t b) {
  return b == '\t' || b == '\n' || b == '\r' || b == ' ' || b == ',';
}

// Only collects candidate bytes; whether they form a number is decided by from_chars in
// ReadNumber.
bool IsNumberByte(uint8_t b) {
  return (b >= '0' && b <= '9') || b == '+' || b == '-' || b == '.' || b == 'e' || b == 'E';
}

// A recursive descent reader that moves `_pos` forward over the bytes and throws on the first
// error. `_depth` counts the open objects and arrays together. A throw skips the decrements, so a
// Reader is not to be used again after one.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : _data(data) {}

  JsonMap ReadObject() {
    Enter();
    JsonMap map;
    Consume("{");
    // Next only looks at the byte, so `_pos` is left on the first byte of the key, where ReadKey
    // starts.
    while (Next() != '}') {
      std::string key = ReadKey();
      Consume(":");
      JsonValue value = ReadValue();
      // emplace refuses a key that is already there instead of replacing its value. Keys are
      // compared after escapes and UTF-8 cleaning, and the reported position is just after the
      // second value.
      if (!map.emplace(key, std::move(value)).second) {
        throw std::runtime_error("Duplicate key \"" + key +
                                 "\": " + ParseErrorExeption(_data, _pos).text);
      }
    }
    Consume("}");
    --_depth;
    return map;
  }

  // After the object only white space and comments may follow.
  void ExpectEnd() {
    SkipWS();
    while (_pos < _data.size() && _data[_pos] == '#') {
      while (_pos < _data.size() && _data[_pos] != '\n' && _data[_pos] != '\r') ++_pos;
      SkipWS();
    }
    if (_pos < _data.size())
      throw std::runtime_error("Text after the end of the object: " +
                               ParseErrorExeption(_data, _pos).text);
  }

 private:
  // Every byte access goes through here: reading past the end is a parse error at the end.
  uint8_t At(size_t i) const {
    if (i >= _data.size()) throw ParseErrorExeption(_data, _data.size());
    return _data[i];
  }

  void Enter() {
    // Counting before testing allows exactly MAX_DEPTH open containers, the same number the writer
    // accepts, and bounds the recursion on deeply nested input.
    if (++_depth > JSON::MAX_DEPTH) throw ParseErrorExeption(_data, _pos);
  }

  void SkipWS() {
    while (_pos < _data.size() && IsWhiteSpace(_data[_pos])) ++_pos;
  }

  uint8_t Next() {
    // A comment is skipped up to its line break, which the next round takes as white space, so
    // several comment lines in a row work. At the end of the data, At throws.
    for (;;) {
      SkipWS();
      if (_pos < _data.size() && _data[_pos] == '#') {
        while (_pos < _data.size() && _data[_pos] != '\n' && _data[_pos] != '\r') ++_pos;
        continue;
      }
      return At(_pos);
    }
  }

  void Consume(std::string_view text) {
    // Skips white space but not comments, so a comment is accepted only where the caller has
    // looked with Next first; a '#' between a quoted key and its colon is an error.
    SkipWS();
    for (char c : text) {
      if (At(_pos) != static_cast<uint8_t>(c)) {
        throw ConsumeParseErrorExeption(_data, _pos, std::string(text));
      }
      ++_pos;
    }
  }

  JsonValue ReadValue() {
    const uint8_t c = Next();
    if (c == '"') return ReadString();
    if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
    if (c == '[') return ReadArray();
    if (c == '{') return ReadObject();
    // The comma operator runs Consume first, so a word that only starts like the literal throws
    // before a value is made.
    if (c == 't') return Consume("true"), JsonValue(true);
    if (c == 'f') return Consume("false"), JsonValue(false);
    if (c == 'n') return Consume("null"), JsonValue();
    throw ParseErrorExeption(_data, _pos);
  }

  JsonList ReadArray() {
    Enter();
    JsonList list;
    Consume("[");
    while (Next() != ']') list.push_back(ReadValue());
    Consume("]");
    --_depth;
    return list;
  }

  // The byte after a backslash.
  char Escape() {
    const uint8_t e = At(_pos);
    switch (e) {
      case '"':
      case '/':
      case '\\':
        break;
      case 'b':
        ++_pos;
        return '\b';
      case 'f':
        ++_pos;
        return '\f';
      case 'n':
        ++_pos;
        return '\n';
      case 'r':
        ++_pos;
        return '\r';
      case 't':
        ++_pos;
        return '\t';
      default:
        throw ParseErrorExeption(_data, _pos);
    }
    ++_pos;
    return static_cast<char>(e);
  }

  std::string ReadString() {
    Consume("\"");
    std::string bytes;
    for (;;) {
      // A string without a closing quote runs until At throws at the end of the data. Raw line
      // breaks inside the quotes are kept as they are.
      const uint8_t b = At(_pos++);
      if (b == '"') break;
      bytes += b == '\\' ? Escape() : static_cast<char>(b);
    }
    return engine::Utf8Sanitize(bytes);
  }

  // An unquoted key is everything up to the first colon, with blanks at its end trimmed: `max hp :
  // 3` gives "max hp". Spaces, commas and '#' inside belong to the key; one containing a colon has
  // to be quoted.
  std::string ReadKey() {
    if (At(_pos) == '"') return ReadString();
    std::string bytes;
    for (;;) {
      const uint8_t b = At(_pos);
      if (b == ':') break;
      ++_pos;
      bytes += b == '\\' ? Escape() : static_cast<char>(b);
    }
    while (!bytes.empty() && (bytes.back() == '\t' || bytes.back() == '\n' ||
                              bytes.back() == '\r' || bytes.back() == ' ')) {
      bytes.pop_back();
    }
    return engine::Utf8Sanitize(bytes);
  }

  JsonValue ReadNumber() {
    const size_t start = _pos;
    while (_pos < _data.size() && IsNumberByte(_data[_pos])) ++_pos;
    const char* first = reinterpret_cast<const char*>(_data.data() + start);
    const char* last = reinterpret_cast<const char*>(_data.data() + _pos);
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole run must be one number: for "1-2" from_chars stops after the 1 and `end` differs
    // from `last`. A number out of range for a double, such as 1e999, is an error too.
    if (ec != std::errc() || end != last) throw ParseErrorExeption(_data, _pos);
    return value;
  }

  std::span<const uint8_t> _data;
  size_t _pos = 0;
  int _depth = 0;
};

}  // namespace

std::optional<JsonMap> JSON::TryDecode(std::span<const uint8_t> data, std::string& error) {
  try {
    // Stops at the closing brace of the object; whatever follows it is not looked at.
    return Reader(data).ReadObject();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

std::optional<JsonMap> JSON::TryDecodeWhole(std::span<const uint8_t> data, std::string& error) {
  try {
    Reader reader(data);
    JsonMap map = reader.ReadObject();
    // The only difference from TryDecode: the rest of the data must be blank or comments.
    reader.ExpectEnd();
    return map;
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

std::optional<JsonMap> JSON::Decode(std::span<const uint8_t> data) {
  std::string error;
  auto map = TryDecode(data, error);
  if (!map) engine::Log::Error(error);
  return map;
}

std::optional<JsonMap> JSON::Decode(std::string_view text) {
  return Decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace game
