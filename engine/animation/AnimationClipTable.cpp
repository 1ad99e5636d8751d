/*
 * Turns the text of a clip table into an AnimationClipTable, or into an error message that names
 * the file. Load reads the file and hands its text to Parse, which builds a Data tree and lets one
 * TableReader walk it from the table down to clips, events and bones. The first check that fails
 * ends the walk: its false travels up through the readers to Parse, which drops the half-filled
 * table. RegisterAnimationAssets makes the same path available to the asset system by name and
 * logs a failed load.
 */
#include "engine/animation/AnimationClipTable.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Data.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Reads one table, remembering the first mistake with its line.
class TableReader {
 public:
  explicit TableReader(const std::string& file) : _file(file) {}

  // Returns false so that a check can record its message and leave in one statement. An empty
  // _error means no mistake yet, so a second call cannot overwrite the first message.
  bool Fail(const Data& at, const std::string& what) {
    if (_error.empty()) _error = _file + ": line " + std::to_string(at.Line()) + ": " + what;
    return false;
  }
  const std::string& Error() const { return _error; }

  // Refuses keys outside the list, because a misspelt optional key would otherwise be ignored and
  // leave its default in force unnoticed.
  bool OnlyKeys(const Data& obj, std::initializer_list<std::string_view> keys,
                const std::string& where) {
    for (const auto& [key, value] : obj.Members()) {
      bool known = false;
      for (auto k : keys) known = known || key == k;
      if (!known) return Fail(value, "unknown key \"" + Utf8Excerpt(key) + "\" in " + where);
    }
    return true;
  }

  // An absent optional key succeeds and leaves `out` untouched, so the caller's default stands.
  // `out` is not written on failure either.
  bool Number(const Data& obj, std::string_view key, float& out, bool required,
              const std::string& where) {
    const Data* d = obj.Get(key);
    if (!d) return required ? Fail(obj, where + " needs \"" + std::string(key) + "\"") : true;
    // The range is tested on the double before the cast, since converting a double outside float's
    // range is undefined behaviour.
    if (!d->IsNumber() || !Mathf::FitsFloat(d->AsNumber()))
      return Fail(*d, "\"" + std::string(key) + "\" of " + where + " must be a number");
    out = static_cast<float>(d->AsNumber());
    return true;
  }

  // An empty string fails just like a wrong type, so names, methods and paths read here have at
  // least one character.
  bool String(const Data& obj, std::string_view key, std::string& out, bool required,
              const std::string& where) {
    const Data* d = obj.Get(key);
    if (!d) return required ? Fail(obj, where + " needs \"" + std::string(key) + "\"") : true;
    if (!d->IsString() || d->AsString().empty())
      return Fail(*d, "\"" + std::string(key) + "\" of " + where + " must be a non-empty string");
    out = d->AsString();
    return true;
  }

  bool ReadEvent(const Data& d, const AnimationClip& clip, AnimationEvent& ev) {
    std::string where = "an event of clip \"" + Utf8Excerpt(clip.name) + "\"";
    if (!d.IsObject()) return Fail(d, where + " must be an object");
    if (!OnlyKeys(d, {"time", "method"}, where)) return false;
    if (!Number(d, "time", ev.time, true, where)) return false;
    if (!String(d, "method", ev.method, true, where)) return false;
    // Needs clip.length to be read already. Both ends are allowed: in a clip of 2 s, events at 0
    // and 2 pass and one at 2.1 fails. The Get below cannot return null, because Number has just
    // required the key.
    if (ev.time < 0.0f || ev.time > clip.length)
      return Fail(*d.Get("time"), "event \"" + Utf8Excerpt(ev.method) + "\" of clip \"" +
                                      Utf8Excerpt(clip.name) + "\" lies outside the clip (0 to " +
                                      Log::Join(clip.length) + " s)");
    return true;
  }

  bool ReadBone(const Data& d, const AnimationClip& clip, BoneMotion& b) {
    std::string where = "a bone of clip \"" + Utf8Excerpt(clip.name) + "\"";
    if (!d.IsObject()) return Fail(d, where + " must be an object");
    if (!OnlyKeys(d, {"path", "axis", "amplitude", "cycles", "phase"}, where)) return false;
    if (!String(d, "path", b.path, true, where)) return false;
    if (const Data* a = d.Get("axis")) {
      bool ok = a->IsArray() && a->Size() == 3;
      float v[3] = {0, 0, 0};
      // Testing ok in the loop condition keeps a value that is not an array of three from being
      // indexed, and stops at the first bad component.
      for (size_t i = 0; ok && i < 3; ++i) {
        ok = (*a)[i].IsNumber() && Mathf::FitsFloat((*a)[i].AsNumber());
        if (ok) v[i] = static_cast<float>((*a)[i].AsNumber());
      }
      if (!ok) return Fail(*a, "\"axis\" of " + where + " must be [x, y, z]");
      b.axis = Vector3(v[0], v[1], v[2]);
      // The normalized axis is tested, not the raw one, because that is the vector the bone is
      // turned about.
      if (b.axis.Normalized() == Vector3::Zero())
        return Fail(*a, "\"axis\" of " + where + " must not be zero");
    }
    // Only amplitude is required; without the other keys BoneMotion keeps its defaults of 1 cycle
    // and phase 0.
    return Number(d, "amplitude", b.amplitude, true, where) &&
           Number(d, "cycles", b.cycles, false, where) && Number(d, "phase", b.phase, false, where);
  }

  bool ReadWrap(const Data& d, AnimationClip& clip) {
    if (!d.IsString())
      return Fail(d, "\"wrapMode\" of clip \"" + Utf8Excerpt(clip.name) + "\" must be a name");
    // Names must match exactly, so "loop" is refused. A mode added to WrapMode can be used in a
    // table only once it has a row here.
    static const std::pair<const char*, AnimationClip::WrapMode> NAMES[] = {
        {"ONCE", AnimationClip::WrapMode::ONCE},
        {"LOOP", AnimationClip::WrapMode::LOOP},
        {"CLAMP_FOREVER", AnimationClip::WrapMode::CLAMP_FOREVER},
        {"PING_PONG", AnimationClip::WrapMode::PING_PONG}};
    for (const auto& [n, m] : NAMES)
      if (d.AsString() == n) {
        clip.wrapMode = m;
        return true;
      }
    return Fail(d, "unknown wrap mode \"" + Utf8Excerpt(d.AsString()) + "\" of clip \"" +
                       Utf8Excerpt(clip.name) + "\" (ONCE, LOOP, CLAMP_FOREVER or PING_PONG)");
  }

  bool ReadClip(const Data& d, AnimationClip& clip) {
    if (!d.IsObject()) return Fail(d, "each entry of \"clips\" must be an object");
    if (!OnlyKeys(d, {"name", "length", "wrapMode", "events", "bones"}, "a clip")) return false;
    if (!String(d, "name", clip.name, true, "a clip")) return false;
    std::string where = "clip \"" + Utf8Excerpt(clip.name) + "\"";
    if (!Number(d, "length", clip.length, true, where)) return false;
    // Checked before the events, whose times are compared with the length, and needed by the bone
    // motion, which divides by it.
    if (!(clip.length > 0.0f))
      return Fail(*d.Get("length"), "length of " + where + " must be above 0");
    // Without this key the clip stays ONCE. The mode has to be settled before the ping-pong check
    // that follows.
    if (const Data* w = d.Get("wrapMode"); w && !ReadWrap(*w, clip)) return false;
    // A ping-pong clip samples over twice its length, which must still be a float.
    if (clip.wrapMode == AnimationClip::WrapMode::PING_PONG && !std::isfinite(clip.length * 2.0f))
      return Fail(*d.Get("length"), "length of " + where + " is too long for PING_PONG (at most " +
                                        Log::Join(std::numeric_limits<float>::max() / 2.0f) + ")");
    if (const Data* ev = d.Get("events")) {
      if (!ev->IsArray()) return Fail(*ev, "\"events\" of " + where + " must be an array");
      for (const Data& e : ev->Items()) {
        AnimationEvent out;
        if (!ReadEvent(e, clip, out)) return false;
        clip.events.push_back(std::move(out));
      }
    }
    if (const Data* bones = d.Get("bones")) {
      if (!bones->IsArray()) return Fail(*bones, "\"bones\" of " + where + " must be an array");
      for (const Data& b : bones->Items()) {
        // A new BoneMotion for each entry, so that a key left out takes its default and not the
        // previous bone's value.
        BoneMotion out;
        if (!ReadBone(b, clip, out)) return false;
        clip.bones.push_back(std::move(out));
      }
    }
    return true;
  }

  // "clips" must be present but may be an empty array; a table like that cannot name a default
  // clip.
  bool ReadTable(const Data& root, AnimationClipTable& t) {
    if (!root.IsObject()) return Fail(root, "a clip table must be an object");
    if (!OnlyKeys(root, {"defaultClip", "playAutomatically", "clips"}, "the clip table"))
      return false;
    const Data* clips = root.Get("clips");
    if (!clips || !clips->IsArray())
      return Fail(clips ? *clips : root, "\"clips\" must be an array");
    std::set<std::string> names;
    for (const Data& c : clips->Items()) {
      auto clip = std::make_shared<AnimationClip>();
      if (!ReadClip(c, *clip)) return false;
      // Find returns the first match, so a second clip of the same name could never be reached
      // through it.
      if (!names.insert(clip->name).second)
        return Fail(c, "clip \"" + clip->name + "\" is listed twice");
      t.clips.push_back(std::move(clip));
    }
    if (const Data* p = root.Get("playAutomatically")) {
      if (!p->IsBool()) return Fail(*p, "\"playAutomatically\" must be true or false");
      t.playAutomatically = p->AsBool();
    }
    // Looked up after all clips are read, when `names` is complete; the order of the keys in the
    // file therefore does not matter. Has makes the key optional, while a present one must still
    // be a non-empty string.
    if (root.Has("defaultClip")) {
      if (!String(root, "defaultClip", t.defaultClip, true, "the clip table")) return false;
      if (!names.count(t.defaultClip))
        return Fail(*root.Get("defaultClip"),
                    "default clip \"" + t.defaultClip + "\" is not in the table");
    }
    return true;
  }

 private:
  std::string _file;
  std::string _error;
};

}  // namespace

// A linear search with an exact match. The result shares ownership, so a clip found here stays
// valid after the table is gone.
std::shared_ptr<const AnimationClip> AnimationClipTable::Find(std::string_view name) const {
  for (const auto& c : clips)
    if (c->name == name) return c;
  return nullptr;
}

// `file` only labels messages and is never opened here. `error` is written only on failure, so
// callers should judge success by the returned pointer.
std::shared_ptr<AnimationClipTable> AnimationClipTable::Parse(std::string_view text,
                                                              const std::string& file,
                                                              std::string& error) {
  DataParseResult parsed = ParseDataText(text);
  if (!parsed.ok) {
    error = file + ": " + parsed.error;
    return nullptr;
  }
  TableReader reader(file);
  auto table = std::make_shared<AnimationClipTable>();
  if (!reader.ReadTable(parsed.value, *table)) {
    error = reader.Error();
    return nullptr;
  }
  return table;
}

std::shared_ptr<AnimationClipTable> AnimationClipTable::Load(const std::filesystem::path& path,
                                                             std::string& error) {
  auto text = Files::ReadText(path);
  if (!text) {
    // There is no text yet and so no line to name; the message carries just the path.
    error = path.string() + ": cannot read the clip table";
    return nullptr;
  }
  return Parse(*text, path.string(), error);
}

void RegisterAnimationAssets(const std::filesystem::path& contentFolder) {
  // The folder is captured by value because the loader runs after this function has returned. For
  // the name "hero" it reads clips/hero.clips under that folder. On failure the caller gets null
  // as well as the message in `error`.
  Assets::RegisterLoader(
      AnimationClipTable::KIND,
      [contentFolder](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        auto path = contentFolder / "clips" / (name + ".clips");
        auto table = AnimationClipTable::Load(path, error);
        if (!table) Log::Error("Clip table not loaded: ", error);
        return table;
      });
}

}  // namespace engine
