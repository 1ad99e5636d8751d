// Reading a mesh file's arrays straight from its text, without a data tree: for text of the plain
// shape content meshes have (what the data parser would accept there, read the same way). Any
// other text is left to Mesh::ParseData, which reads it or says what is wrong.

#include <charconv>
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

class MeshTextReader {
 public:
  explicit MeshTextReader(std::string_view t) : _t(t) {}

  bool Read(Mesh::MeshArrays& out) {
    if (!Take('{')) return false;
    bool seen[5] = {};
    std::vector<double> indices;
    while (true) {
      if (Peek('}')) {
        ++_p;
        break;
      }
      std::string_view key;
      if (!Key(key) || !Take(':')) return false;
      int which = key == "vertices"    ? 0
                  : key == "uv"        ? 1
                  : key == "normals"   ? 2
                  : key == "colors"    ? 3
                  : key == "triangles" ? 4
                                       : -1;
      if (which < 0 || seen[which]) return false;
      seen[which] = true;
      bool ok = which == 0   ? Vectors(3, out.vertices)
                : which == 1 ? Vectors(2, out.uv)
                : which == 2 ? Vectors(3, out.normals)
                : which == 3 ? Vectors(4, out.colors)
                             : Indices(indices);
      if (!ok) return false;
      if (Peek(','))
        ++_p;
      else if (!Peek('}'))
        return false;
    }
    if (!Space() || _p != _t.size()) return false;
    // The checks of a valid mesh, which ParseData reports when they fail.
    const size_t count = out.vertices.size() / 3;
    if ((!out.uv.empty() && out.uv.size() / 2 != count) ||
        (!out.normals.empty() && out.normals.size() / 3 != count) ||
        (!out.colors.empty() && out.colors.size() / 4 != count) || indices.size() % 3 != 0)
      return false;
    out.triangles.reserve(indices.size());
    for (double x : indices) {
      if (!Mesh::IsVertexIndex(x, count)) return false;
      out.triangles.push_back(static_cast<uint32_t>(x));
    }
    return true;
  }

 private:
  // Spaces and comments; false inside a comment that does not end.
  bool Space() {
    while (_p < _t.size()) {
      const char c = _t[_p];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_p;
      } else if (c == '/' && _p + 1 < _t.size() && _t[_p + 1] == '/') {
        while (_p < _t.size() && _t[_p] != '\n') ++_p;
      } else if (c == '/' && _p + 1 < _t.size() && _t[_p + 1] == '*') {
        const size_t end = _t.find("*/", _p + 2);
        if (end == std::string_view::npos) return false;
        _p = end + 2;
      } else {
        break;
      }
    }
    return true;
  }
  bool Peek(char c) { return Space() && _p < _t.size() && _t[_p] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++_p;
    return true;
  }
  // A quoted key without escapes.
  bool Key(std::string_view& key) {
    if (!Take('"')) return false;
    const size_t start = _p;
    while (_p < _t.size() && _t[_p] != '"') {
      if (_t[_p] == '\\' || _t[_p] == '\n') return false;
      ++_p;
    }
    if (_p >= _t.size()) return false;
    key = _t.substr(start, _p - start);
    ++_p;
    return true;
  }
  // A number as the data parser reads one: its characters, then from_chars over them all.
  bool Number(double& v) {
    if (!Space() || _p >= _t.size()) return false;
    const char first = _t[_p];
    if (!(first == '-' || (first >= '0' && first <= '9'))) return false;
    const size_t start = _p;
    while (_p < _t.size()) {
      const char c = _t[_p];
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')
        ++_p;
      else
        break;
    }
    auto res = std::from_chars(_t.data() + start, _t.data() + _p, v);
    return res.ec == std::errc() && res.ptr == _t.data() + _p && std::isfinite(v);
  }
  // An array of arrays of `n` numbers each (a comma may close either, as the data parser lets).
  bool Vectors(int n, std::vector<float>& out) {
    if (!Take('[')) return false;
    while (true) {
      if (Peek(']')) {
        ++_p;
        return true;
      }
      if (!Take('[')) return false;
      for (int i = 0; i < n; ++i) {
        double v = 0;
        if (!Number(v)) return false;
        out.push_back(static_cast<float>(v));
        if (i + 1 < n && !Take(',')) return false;
      }
      if (Peek(',')) ++_p;
      if (!Take(']')) return false;
      if (Peek(','))
        ++_p;
      else if (!Peek(']'))
        return false;
    }
  }
  bool Indices(std::vector<double>& out) {
    if (!Take('[')) return false;
    while (true) {
      if (Peek(']')) {
        ++_p;
        return true;
      }
      double v = 0;
      if (!Number(v)) return false;
      out.push_back(v);
      if (Peek(','))
        ++_p;
      else if (!Peek(']'))
        return false;
    }
  }

  std::string_view _t;
  size_t _p = 0;
};

}  // namespace

bool Mesh::ReadMeshArrays(std::string_view text, MeshArrays& out) {
  out = MeshArrays{};
  return MeshTextReader(text).Read(out);
}

}  // namespace engine
