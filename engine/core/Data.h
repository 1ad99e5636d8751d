#pragma once
// Data: a JSON-like value tree (null, bool, number, string, array, object with ordered keys).
// Content files are read into it; the type registry reads and writes component fields with it.
// Every value read from text remembers the line it came from, for error messages, and the bytes
// it spans in that text, so that a tool can replace a few values and keep every other byte
// (comments, layout, key order) as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Data {
 public:
  enum class Kind { NONE, BOOL, NUMBER, STRING, ARRAY, OBJECT };

  Data() = default;
  static Data Bool(bool b);
  static Data Number(double d);
  static Data String(std::string s);
  static Data Array();
  static Data Object();

  Kind GetKind() const { return _kind; }
  bool IsNone() const { return _kind == Kind::NONE; }
  bool IsBool() const { return _kind == Kind::BOOL; }
  bool IsNumber() const { return _kind == Kind::NUMBER; }
  bool IsString() const { return _kind == Kind::STRING; }
  bool IsArray() const { return _kind == Kind::ARRAY; }
  bool IsObject() const { return _kind == Kind::OBJECT; }
  static const char* KindName(Kind k);

  bool AsBool() const { return _bool; }
  double AsNumber() const { return _number; }
  const std::string& AsString() const { return _string; }

  // Arrays.
  size_t Size() const { return _items.size(); }
  const Data& operator[](size_t i) const { return _items[i]; }
  Data& operator[](size_t i) { return _items[i]; }
  void Push(Data d) { _items.push_back(std::move(d)); }
  const std::vector<Data>& Items() const { return _items; }

  // Objects (keys keep their order; a later Set of an existing key replaces it).
  const Data* Get(std::string_view key) const;
  Data* Get(std::string_view key);
  void Set(std::string key, Data value);
  // Appends a member without looking for an existing one (the caller knows the key is new).
  void AddMember(std::string key, Data value) {
    _members.emplace_back(std::move(key), std::move(value));
  }
  const std::vector<std::pair<std::string, Data>>& Members() const { return _members; }
  bool Has(std::string_view key) const { return Get(key) != nullptr; }

  int Line() const { return _line; }
  void SetLine(int line) { _line = line; }
  // The value's bytes [SpanBegin, SpanEnd) in the text it was read from (a string's quotes and an
  // object's or array's brackets included); both 0 for values made in code.
  size_t SpanBegin() const { return _spanBegin; }
  size_t SpanEnd() const { return _spanEnd; }
  void SetSpan(size_t begin, size_t end) {
    _spanBegin = begin;
    _spanEnd = end;
  }

 private:
  Kind _kind = Kind::NONE;
  bool _bool = false;
  double _number = 0;
  std::string _string;
  std::vector<Data> _items;
  std::vector<std::pair<std::string, Data>> _members;
  int _line = 0;
  size_t _spanBegin = 0;
  size_t _spanEnd = 0;
};

struct DataParseResult {
  bool ok = false;
  Data value;
  std::string error;  // "line L, column C: what"
  int line = 0;
  int column = 0;
};

// Reads JSON with // and /* */ comments and trailing commas. Nesting is limited to 256 levels.
// `\u` escapes are decoded to UTF-8, a surrogate pair to one code point; an unpaired surrogate
// is an error. Reading takes time linear in the text (duplicate keys are found by hashing).
DataParseResult ParseDataText(std::string_view text);
// Writes standard JSON, indented by `indent` spaces (0 = one line). Numbers use %.9g.
std::string WriteDataText(const Data& d, int indent = 2);

}  // namespace engine
