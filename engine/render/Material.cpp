/*
 * Stores a material's named properties and builds materials from text. Each kind of property has
 * its own map, so one name can hold a float and a colour at once. Parse walks the top-level keys,
 * checks each value and passes it to the same setters the game uses. The first problem stops it
 * with a message, and the half-filled material is dropped.
 */
#include "engine/render/Material.h"

#include "engine/core/Data.h"
#include "engine/core/Mathf.h"
#include "engine/render/TextureAsset.h"

namespace engine {

// A texture name that was set to null still counts, because only the key is looked for.
bool Material::HasProperty(std::string_view name) const {
  return _floats.count(name) || _colors.count(name) || _vectors.count(name) ||
         _textures.count(name);
}

float Material::GetFloat(std::string_view name) const {
  // The maps compare with std::less<>, so the lookup needs no temporary string, and a missing name
  // isn't inserted as operator[] would do.
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? Color::White() : it->second;
}

Vector4 Material::GetVector(std::string_view name) const {
  auto it = _vectors.find(name);
  return it == _vectors.end() ? Vector4{} : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? nullptr : it->second;
}

namespace {

std::string At(const Data& d, const std::string& what) {
  return "line " + std::to_string(d.Line()) + ": " + what;
}

// Four-number values may leave out the last one; out[3] then keeps what the caller put there. [1,
// 0, 0] read over {1, 1, 1, 1} gives an opaque red. On failure some of `out` may already be
// overwritten.
bool ReadNumbers(const Data& d, float* out, size_t n, std::string& error, const std::string& what) {
  if (!d.IsArray() || d.Size() < (n == 4 ? 3 : n) || d.Size() > n) {
    error = At(d, what + " needs " + std::to_string(n) + " numbers");
    return false;
  }
  for (size_t i = 0; i < d.Size(); ++i) {
    if (!d[i].IsNumber() || !Mathf::FitsFloat(d[i].AsNumber())) {
      error = At(d[i], what + " needs numbers a float can hold");
      return false;
    }
    out[i] = static_cast<float>(d[i].AsNumber());
  }
  return true;
}

}  // namespace

std::shared_ptr<Material> Material::Parse(std::string_view text, std::string& error) {
  DataParseResult r = ParseDataText(text);
  if (!r.ok) {
    error = r.error;
    return nullptr;
  }
  const Data& d = r.value;
  if (!d.IsObject()) {
    error = At(d, "a material file holds an object");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  auto texture = [&](const Data& v, const std::string& prop) -> bool {
    // A null value is accepted and leaves the property unset, so HasProperty stays false for it.
    if (v.IsNone()) return true;
    if (!v.IsString()) {
      error = At(v, "texture \"" + prop + "\" must be a texture name");
      return false;
    }
    std::string err;
    // The cast gives null when the asset found isn't a TextureAsset, so that case fails below like
    // a missing one.
    auto a = std::dynamic_pointer_cast<TextureAsset>(
        Assets::Find(TextureAsset::KIND, v.AsString(), err));
    if (!a || !a->texture) {
      // The asset lookup's own message is preferred; the general one is used only when it left
      // none.
      error = At(v, err.empty() ? "no texture named \"" + v.AsString() + "\"" : err);
      return false;
    }
    m->SetTexture(prop, a->texture);
    return true;
  };
  auto object = [&](const Data& v, const std::string& key) -> bool {
    if (!v.IsObject()) {
      error = At(v, "\"" + key + "\" must be an object of named values");
      return false;
    }
    return true;
  };
  // "color" and a "_Color" entry under "colors" write the same property, as do "mainTexture" and
  // "_MainTex", so whichever comes later in this loop wins.
  for (const auto& [key, v] : d.Members()) {
    if (key == "shader" || key == "renderType") {
      if (!v.IsString()) {
        error = At(v, "\"" + key + "\" must be a string");
        return nullptr;
      }
      if (key == "shader")
        m->SetShader(v.AsString());
      else
        m->SetRenderType(v.AsString());
    } else if (key == "color") {
      float c[4] = {1, 1, 1, 1};
      if (!ReadNumbers(v, c, 4, error, "\"color\"")) return nullptr;
      m->SetMainColor({c[0], c[1], c[2], c[3]});
    } else if (key == "mainTexture") {
      if (!texture(v, MAIN_TEX)) return nullptr;
    } else if (key == "floats") {
      if (!object(v, key)) return nullptr;
      for (const auto& [name, f] : v.Members()) {
        // The range is checked before the cast, because converting a double that is out of a
        // float's range is undefined.
        if (!f.IsNumber() || !Mathf::FitsFloat(f.AsNumber())) {
          error = At(f, "float \"" + name + "\" must be a number a float can hold");
          return nullptr;
        }
        m->SetFloat(name, static_cast<float>(f.AsNumber()));
      }
    } else if (key == "colors" || key == "vectors") {
      if (!object(v, key)) return nullptr;
      for (const auto& [name, c] : v.Members()) {
        // These are the defaults for a missing fourth number: 1 for a colour's alpha, 0 for a
        // vector's w.
        float x[4] = {key == "colors" ? 1.0f : 0.0f, 1, 1, key == "colors" ? 1.0f : 0.0f};
        if (key == "colors")
          x[1] = x[2] = 1;
        else
          x[1] = x[2] = 0;
        if (!ReadNumbers(c, x, 4, error, "\"" + name + "\"")) return nullptr;
        if (key == "colors")
          m->SetColor(name, {x[0], x[1], x[2], x[3]});
        else
          m->SetVector(name, {x[0], x[1], x[2], x[3]});
      }
    } else if (key == "textures") {
      if (!object(v, key)) return nullptr;
      for (const auto& [name, t] : v.Members())
        if (!texture(t, name)) return nullptr;
    } else {
      // Unknown keys are errors, so a misspelt key is reported rather than silently ignored.
      error = At(v, "unknown key \"" + key + "\"");
      return nullptr;
    }
  }
  return m;
}

}  // namespace engine
