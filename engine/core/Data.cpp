/*
 * Turns text into a Data tree by recursive descent, and a tree back into text. ParseDataText runs
 * a Parser over the text once: Value looks at the first character, picks a reader, and arrays and
 * objects call Value again for their contents. The readers share one cursor with its line
 * bookkeeping, and return false once an error is recorded, so the failure unwinds to Run, which
 * puts the position and message in the result. Writing walks the tree the same way, and each level
 * appends to one shared string.
 */
#include "engine/core/Data.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace engine {

Data Data::Bool(bool b) {
  Data d;
  d._kind = Kind::BOOL;
  d._bool = b;
  return d;
}
Data Data::Number(double n) {
  Data d;
  d._kind = Kind::NUMBER;
  d._number = n;
  return d;
}
Data Data::String(std::string s) {
  Data d;
  d._kind = Kind::STRING;
  d._string = std::move(s);
  return d;
}
Data Data::Array() {
  Data d;
  d._kind = Kind::ARRAY;
  return d;
}
Data Data::Object() {
  Data d;
  d._kind = Kind::OBJECT;
  return d;
}

const char* Data::KindName(Kind k) {
  switch (k) {
    case Kind::NONE:
      return "null";
    case Kind::BOOL:
      return "bool";
    case Kind::NUMBER:
      return "number";
    case Kind::STRING:
      return "string";
    case Kind::ARRAY:
      return "array";
    case Kind::OBJECT:
      return "object";
  }
  return "?";
}

// Linear search that returns the first match. The pointer refers into the member vector, so adding
// a member can invalidate it.
const Data* Data::Get(std::string_view key) const {
  for (const auto& [k, v] : _members)
    if (k == key) return &v;
  return nullptr;
}
Data* Data::Get(std::string_view key) {
  for (auto& [k, v] : _members)
    if (k == key) return &v;
  return nullptr;
}
// An existing key is overwritten where it stands and so keeps its place in the order; a new key
// goes to the end.
void Data::Set(std::string key, Data value) {
  if (Data* d = Get(key)) {
    *d = std::move(value);
    return;
  }
  _members.emplace_back(std::move(key), std::move(value));
}

namespace {

// Bounds the recursion, and so the stack. The root has depth 0, so a value at depth 256 is still
// read and one at 257 is refused. The error text in Value spells out the number and must change
// with it.
constexpr int MAX_DEPTH = 256;

class Parser {
 public:
  // Keeps only a view, so the text must outlive the parser.
  explicit Parser(std::string_view t) : _t(t) {}

  DataParseResult Run() {
    DataParseResult r;
    SkipSpace();
    if (!Value(r.value, 0)) return Fail(r);
    SkipSpace();
    // SkipSpace returns nothing, so an unterminated comment after the root value shows up only in
    // _error.
    if (!_error.empty()) return Fail(r);
    if (_p < _t.size()) {
      Error("unexpected text after the end of the document");
      return Fail(r);
    }
    r.ok = true;
    return r;
  }

 private:
  DataParseResult& Fail(DataParseResult& r) {
    r.ok = false;
    r.line = _errLine;
    r.column = _errCol;
    r.error =
        "line " + std::to_string(_errLine) + ", column " + std::to_string(_errCol) + ": " + _error;
    return r;
  }
  // The first error wins. Outer readers may report again while the failure unwinds or after a
  // broken comment, and that must not hide the original cause. The column counts bytes from 1:
  // with _lineStart at 10 and _p at 14 it is 5.
  void Error(const std::string& what) {
    if (!_error.empty()) return;
    _error = what;
    _errLine = _line;
    _errCol = static_cast<int>(_p - _lineStart) + 1;
  }
  bool AtEnd() const { return _p >= _t.size(); }
  char Peek() const { return AtEnd() ? '\0' : _t[_p]; }
  // Every step that may cross a line break has to go through here, or later line and column
  // numbers drift.
  void Advance() {
    if (AtEnd()) return;
    if (_t[_p] == '\n') {
      ++_line;
      _lineStart = _p + 1;
    }
    ++_p;
  }
  void SkipSpace() {
    while (!AtEnd()) {
      char c = _t[_p];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        Advance();
      } else if (c == '/' && _p + 1 < _t.size() && _t[_p + 1] == '/') {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (c == '/' && _p + 1 < _t.size() && _t[_p + 1] == '*') {
        Advance();
        Advance();
        while (!AtEnd() && !(Peek() == '*' && _p + 1 < _t.size() && _t[_p + 1] == '/')) Advance();
        if (AtEnd()) {
          Error("unterminated comment");
          return;
        }
        Advance();
        Advance();
      } else {
        break;
      }
    }
  }

  // Reads one value at the cursor and stamps it with its line and span. Space is skipped before
  // the start is noted, so the span covers the value alone.
  bool Value(Data& out, int depth) {
    if (depth > MAX_DEPTH) {
      Error("nesting deeper than 256 levels");
      return false;
    }
    SkipSpace();
    int line = _line;
    const size_t begin = _p;
    if (AtEnd()) {
      Error("unexpected end of file");
      return false;
    }
    char c = Peek();
    bool ok;
    if (c == '{')
      ok = ObjectValue(out, depth);
    else if (c == '[')
      ok = ArrayValue(out, depth);
    else if (c == '"') {
      std::string s;
      ok = StringValue(s);
      if (ok) out = Data::String(std::move(s));
    } else if (c == '-' || (c >= '0' && c <= '9'))
      ok = NumberValue(out);
    else if (Word("true")) {
      out = Data::Bool(true);
      ok = true;
    } else if (Word("false")) {
      out = Data::Bool(false);
      ok = true;
    } else if (Word("null")) {
      out = Data();
      ok = true;
    } else {
      Error(std::string("unexpected character '") + c + "'");
      ok = false;
    }
    // Stamped last because the readers assign a whole new Data to `out`, which would wipe an
    // earlier line or span. In {"a": 12} the number gets the span 6 to 8.
    out.SetLine(line);
    out.SetSpan(begin, _p);
    return ok;
  }

  // Matches a prefix only: "truex" is taken as true, and the caller then rejects the x because no
  // separator, bracket or end follows.
  bool Word(std::string_view w) {
    if (_t.substr(_p, w.size()) != w) return false;
    for (size_t i = 0; i < w.size(); ++i) Advance();
    return true;
  }

  // Collects every character a number could contain, then demands that from_chars uses all of
  // them. "1-2" is collected whole but converts only as far as "1", so it fails; 1e999 fails as
  // out of range.
  bool NumberValue(Data& out) {
    size_t start = _p;
    while (!AtEnd()) {
      char c = Peek();
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')
        Advance();
      else
        break;
    }
    double v = 0;
    auto res = std::from_chars(_t.data() + start, _t.data() + _p, v);
    if (res.ec != std::errc() || res.ptr != _t.data() + _p || !std::isfinite(v)) {
      // Goes back so that the error column points at the number's first character. Setting _p
      // directly is fine here, as a number holds no line break.
      _p = start;
      Error("bad number");
      return false;
    }
    out = Data::Number(v);
    return true;
  }

  // Decodes the string into `s`, with the cursor on the opening quote. Bytes outside escapes are
  // copied unchanged, so UTF-8 text passes through without being checked.
  bool StringValue(std::string& s) {
    Advance();  // opening quote
    while (true) {
      if (AtEnd()) {
        Error("unterminated string");
        return false;
      }
      char c = Peek();
      if (c == '"') {
        Advance();
        return true;
      }
      // Stopping here reports a forgotten closing quote on its own line instead of far below it.
      if (c == '\n') {
        Error("line break inside a string");
        return false;
      }
      if (c == '\\') {
        Advance();
        if (AtEnd()) {
          Error("unterminated string");
          return false;
        }
        char e = Peek();
        Advance();
        switch (e) {
          case '"':
            s += '"';
            break;
          case '\\':
            s += '\\';
            break;
          case '/':
            s += '/';
            break;
          case 'b':
            s += '\b';
            break;
          case 'f':
            s += '\f';
            break;
          case 'n':
            s += '\n';
            break;
          case 'r':
            s += '\r';
            break;
          case 't':
            s += '\t';
            break;
          case 'u': {
            unsigned cp = 0;
            if (!Hex4(cp)) return false;
            // A low surrogate is valid only as the second half of a pair, which the branch below
            // consumes, so one met here stands alone.
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
              Error("unpaired surrogate in a \\u escape");
              return false;
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              // A high surrogate must be followed by an escaped low one.
              unsigned low = 0;
              if (_t.substr(_p, 2) != "\\u") {
                Error("unpaired surrogate in a \\u escape");
                return false;
              }
              Advance();
              Advance();
              if (!Hex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) {
                Error("unpaired surrogate in a \\u escape");
                return false;
              }
              // Each half carries ten bits. For D83D and DE00: 0x3D shifted left by 10 is 0xF400,
              // plus 0x200 and 0x10000 gives 0x1F600.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(s, cp);
            break;
          }
          default:
            Error("bad escape");
            return false;
        }
        continue;
      }
      s += c;
      Advance();
    }
  }

  // The four hex digits of a \u escape.
  bool Hex4(unsigned& cp) {
    // Checked first so that the end pointer given to from_chars stays inside the text.
    if (_p + 4 > _t.size()) {
      Error("bad \\u escape");
      return false;
    }
    auto res = std::from_chars(_t.data() + _p, _t.data() + _p + 4, cp, 16);
    // With base 16, from_chars takes no sign or 0x prefix, so reaching the fourth character proves
    // that all four are hex digits.
    if (res.ptr != _t.data() + _p + 4) {
      Error("bad \\u escape");
      return false;
    }
    for (int i = 0; i < 4; ++i) Advance();
    return true;
  }

  // The lead byte tells the length and each following byte carries six bits. 0xE9 becomes 0xC3
  // 0xA9. The caller has already ruled out lone surrogates.
  static void AppendUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool ArrayValue(Data& out, int depth) {
    out = Data::Array();
    Advance();
    while (true) {
      SkipSpace();
      if (AtEnd()) {
        Error("unexpected end of file inside an array");
        return false;
      }
      // Testing for the bracket at the top of the loop accepts both an empty array and a trailing
      // comma. "[,]" still fails, because Value finds no value at the comma.
      if (Peek() == ']') {
        Advance();
        return true;
      }
      Data item;
      if (!Value(item, depth + 1)) return false;
      out.Push(std::move(item));
      SkipSpace();
      if (Peek() == ',')
        Advance();
      else if (Peek() != ']') {
        Error(AtEnd() ? "unexpected end of file inside an array" : "expected ',' or ']'");
        return false;
      }
    }
  }

  bool ObjectValue(Data& out, int depth) {
    out = Data::Object();
    // Finds repeated keys by hash, where calling Data::Get for each member would make large
    // objects quadratic.
    std::unordered_set<std::string> keys;
    Advance();
    while (true) {
      SkipSpace();
      if (AtEnd()) {
        Error("unexpected end of file inside an object");
        return false;
      }
      if (Peek() == '}') {
        Advance();
        return true;
      }
      if (Peek() != '"') {
        Error("expected a quoted key");
        return false;
      }
      std::string key;
      if (!StringValue(key)) return false;
      SkipSpace();
      if (Peek() != ':') {
        Error(AtEnd() ? "unexpected end of file inside an object" : "expected ':'");
        return false;
      }
      Advance();
      Data v;
      if (!Value(v, depth + 1)) return false;
      // The set takes a copy, since the key is still needed for the message and for the member.
      // The check comes after the value, so a duplicate is reported at the end of its value.
      if (!keys.insert(key).second) {
        Error("duplicate key \"" + key + "\"");
        return false;
      }
      out.AddMember(std::move(key), std::move(v));
      SkipSpace();
      if (Peek() == ',')
        Advance();
      else if (Peek() != '}') {
        Error(AtEnd() ? "unexpected end of file inside an object" : "expected ',' or '}'");
        return false;
      }
    }
  }

  std::string_view _t;
  size_t _p = 0;
  int _line = 1;
  size_t _lineStart = 0;
  // Empty means no error so far, so a message passed to Error must not be empty.
  std::string _error;
  int _errLine = 0, _errCol = 0;
};

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void WriteValue(std::string& out, const Data& d, int indent, int level) {
  // Does nothing for one-line output, where the separator carries its own space instead. With an
  // indent of 2, level 1 starts two spaces in.
  auto newline = [&](int lv) {
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<size_t>(lv * indent), ' ');
  };
  switch (d.GetKind()) {
    case Data::Kind::NONE:
      out += "null";
      break;
    case Data::Kind::BOOL:
      out += d.AsBool() ? "true" : "false";
      break;
    case Data::Kind::NUMBER: {
      char buf[32];
      // Nine significant digits restore any float, but a double with more digits is shortened:
      // 0.1234567891 is written as 0.123456789.
      std::snprintf(buf, sizeof buf, "%.9g", d.AsNumber());
      out += buf;
      break;
    }
    case Data::Kind::STRING:
      WriteString(out, d.AsString());
      break;
    case Data::Kind::ARRAY: {
      out += '[';
      bool first = true;
      for (const Data& it : d.Items()) {
        if (!first) out += indent > 0 ? "," : ", ";
        first = false;
        newline(level + 1);
        WriteValue(out, it, indent, level + 1);
      }
      // Skipped when there are no items, so an empty array stays "[]" even with indenting.
      if (!d.Items().empty()) newline(level);
      out += ']';
      break;
    }
    case Data::Kind::OBJECT: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : d.Members()) {
        if (!first) out += indent > 0 ? "," : ", ";
        first = false;
        newline(level + 1);
        WriteString(out, k);
        out += ": ";
        WriteValue(out, v, indent, level + 1);
      }
      if (!d.Members().empty()) newline(level);
      out += '}';
      break;
    }
  }
}

}  // namespace

// The result owns its strings, so it may outlive `text`.
DataParseResult ParseDataText(std::string_view text) {
  return Parser(text).Run();
}

std::string WriteDataText(const Data& d, int indent) {
  std::string out;
  WriteValue(out, d, indent, 0);
  return out;
}

}  // namespace engine
