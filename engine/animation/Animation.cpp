/*
 * Plays clips on a node: it keeps one state per clip, moves their weights and times forward, fires
 * the clip events passed on the way and turns the bone nodes. Play, CrossFade, Blend and Stop only
 * change states; Advance does the work of a pass in the order fades, times, events, poses. States,
 * their bone slots and the name index are built together, and the slots share the state's index.
 * Event receivers may call back into the component in the middle of a pass, so the pass works on
 * its own list of windows and checks again before each call.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
// Bounds the calls one state makes in one pass (a tiny looping clip at a huge speed).
constexpr size_t MAX_EVENTS_PER_PASS = 64;
}  // namespace

void Animation::Register(TypeRegistry& r) {
  r.AddComponent<Animation, Component>("Animation")
      .Field("_clips", &Animation::_clips)
      .Field("_defaultClip", &Animation::_defaultClip)
      .Field("_playAutomatically", &Animation::_playAutomatically)
      .Field("_defaultSpeed", &Animation::_defaultSpeed);
}

// Rebuilding destroys the old states, so pointers from GetState or AddClip die here. Before
// creation nothing is started, as OnCreate does that. Once Play() has returned true, the default
// state is known to exist and can be dereferenced.
void Animation::SetClips(std::shared_ptr<AnimationClipTable> table) {
  _clips = std::move(table);
  BuildStates();
  if (Created() && IsAlive() && _playAutomatically && (!_clips || _clips->playAutomatically)) {
    if (Play()) GetState(DefaultClip())->SetSpeed(_defaultSpeed);
  }
}

// The component's own name wins over the table's. Without a table the result may be empty, which
// Play() takes as nothing to play.
const std::string& Animation::DefaultClip() const {
  if (!_defaultClip.empty() || !_clips) return _defaultClip;
  return _clips->defaultClip;
}

void Animation::OnCreate() {
  // Clips may have been set or added before creation; building again would drop the added ones and
  // invalidate pointers already handed out.
  if (_states.empty()) BuildStates();
  if (_playAutomatically && _clips && _clips->playAutomatically && Play())
    GetState(DefaultClip())->SetSpeed(_defaultSpeed);
}

void Animation::BuildStates() {
  // Lets a pass that is firing events notice that its states have been replaced under it.
  ++_statesBuilt;
  _states.clear();
  _byName.clear();
  _bones.clear();
  _boneOf.clear();
  if (!_clips) return;
  for (const auto& clip : _clips->clips) AddClip(clip, clip->name);
}

AnimationState* Animation::GetState(std::string_view name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second;
}

// Warns once per name for this component, whichever operation asked first; later misses are
// silent.
AnimationState* Animation::Lookup(std::string_view name, const char* operation) {
  AnimationState* s = GetState(name);
  if (!s && _missingReported.insert(std::string(name)).second)
    Log::Warning("Animation on \"", GetNode().Path(), "\" has no clip \"", name, "\" (", operation,
                 " does nothing)");
  return s;
}

// Cuts over at once: the other states of the same layer are reset, while other layers play on.
bool Animation::Play(std::string_view name) {
  AnimationState* s = Lookup(name, "Play");
  if (!s) return false;
  for (const auto& o : _states)
    if (o.get() != s && o->Layer() == s->Layer()) o->Reset();
  s->Start();
  s->SetWeight(1.0f);
  return true;
}

bool Animation::Play() {
  const std::string& name = DefaultClip();
  return !name.empty() && Play(name);
}

// The old states of the layer fade with the stop flag set, so Advance resets each one when it
// reaches 0. States that are neither enabled nor weighted are left alone.
bool Animation::CrossFade(std::string_view name, float fade) {
  AnimationState* s = Lookup(name, "CrossFade");
  if (!s) return false;
  s->Start();
  s->FadeTo(1.0f, fade, false);
  for (const auto& o : _states)
    if (o.get() != s && o->Layer() == s->Layer() && (o->Enabled() || o->Weight() > 0.0f))
      o->FadeTo(0.0f, fade, true);
  return true;
}

// Leaves the other states as they are, so several in one layer can hold weight together;
// BlendPlaying shares it out. Without the stop flag, a state blended to 0 keeps running.
bool Animation::Blend(std::string_view name, float target, float fade) {
  AnimationState* s = Lookup(name, "Blend");
  if (!s) return false;
  s->SetEnabled(true);
  s->FadeTo(target, fade, false);
  return true;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = Lookup(name, "Stop")) s->Reset();
}

void Animation::Stop() {
  for (const auto& s : _states) s->Reset();
}

bool Animation::IsPlaying(std::string_view name) const {
  AnimationState* s = GetState(name);
  return s && s->Enabled();
}

bool Animation::IsPlaying() const {
  for (const auto& s : _states)
    if (s->Enabled()) return true;
  return false;
}

// An unknown name reads as finished, so a caller waiting for the end of a clip does not wait
// forever.
float Animation::NormalizedTime(std::string_view name) const {
  AnimationState* s = GetState(name);
  return s ? s->NormalizedTime() : 1.0f;
}

float Animation::BlendedWeight(std::string_view name) const {
  std::vector<float> w;
  ComputeBlendedWeights(w);
  for (size_t i = 0; i < _states.size(); ++i)
    if (_states[i]->Name() == name) return w[i];
  return 0.0f;
}

AnimationState* Animation::AddClip(const AnimationState& from, const std::string& newName) {
  return AddClip(from.ClipPtr(), newName);
}

// A name already present returns its state unchanged and ignores the given clip, so the first of
// two equal names in a table wins. A null clip or an empty name gives null.
AnimationState* Animation::AddClip(std::shared_ptr<const AnimationClip> clip,
                                   const std::string& newName) {
  if (!clip || newName.empty()) return nullptr;
  if (AnimationState* existing = GetState(newName)) return existing;
  if (clip->name != newName) {
    // The clip may be shared with other components, so the new name goes on a copy.
    auto copy = std::make_shared<AnimationClip>(*clip);
    copy->name = newName;
    clip = std::move(copy);
  }
  std::vector<BoneSlot> boneOf;
  const std::vector<BoneMotion>& motions = clip->bones;
  for (size_t j = 0; j < motions.size(); ++j) {
    const BoneMotion& m = motions[j];
    Bone* b = FindBone(m.path);
    if (!b) {
      // Clips that move the same path share one bone, which is how their motions add up in
      // WritePoses.
      _bones.push_back(Bone{m.path, nullptr, Quaternion::Identity(), false});
      b = &_bones.back();
    }
    // Bit for bit equal cycles and phase give the same sine at every time.
    size_t sineOf = j;
    // Finds the first earlier motion with the same sine, or keeps j: if motions 0 and 2 match, the
    // slots hold 0, 1, 0. The index is never above j, so WritePoses has that sine ready when it
    // needs it.
    for (size_t k = 0; k < j && sineOf == j; ++k)
      if (std::bit_cast<uint32_t>(motions[k].cycles) == std::bit_cast<uint32_t>(m.cycles) &&
          std::bit_cast<uint32_t>(motions[k].phase) == std::bit_cast<uint32_t>(m.phase))
        sineOf = k;
    // Stores an index, not the pointer, because _bones may move as it grows.
    boneOf.push_back({static_cast<size_t>(b - _bones.data()), m.axis.Normalized(), sineOf});
  }
  _boneOf.push_back(std::move(boneOf));
  _states.push_back(std::make_unique<AnimationState>(newName, std::move(clip)));
  // The state is held by unique_ptr, so its address stays good as _states grows, until BuildStates
  // clears it.
  AnimationState* added = _states.back().get();
  _byName.emplace(added->Name(), added);
  return added;
}

Animation::Bone* Animation::FindBone(const std::string& path) {
  for (Bone& b : _bones)
    if (b.path == path) return &b;
  return nullptr;
}

void Animation::Advance(float dt) {
  // Fades first: a state faded out to weight 0 is stopped and rewound.
  for (const auto& s : _states) {
    if (!s->_fading) continue;
    float step = s->_fadeRate * dt;
    float w = s->_weight;
    w = w < s->_fadeTarget ? std::min(w + step, s->_fadeTarget)
                           : std::max(w - step, s->_fadeTarget);
    s->_weight = w;
    // The exact comparison works because min and max return the target itself on the last step:
    // from 0 to 1 with a step of 0.4 the weight goes 0.4, 0.8, 1.
    if (w == s->_fadeTarget) {
      s->_fading = false;
      if (s->_stopAtZero && w <= 0.0f) s->Reset();
    }
  }

  // Advance the playing states; collect the event windows of this pass (in storage kept
  // between passes, taken while this one runs).
  std::vector<Window> windows = std::move(_windows);
  windows.clear();
  for (const auto& s : _states) {
    if (!s->_enabled) continue;
    float t0 = s->_time;
    float t1 = t0 + dt * s->_speed;
    bool once = s->_wrapMode == AnimationClip::WrapMode::ONCE;
    // The time stops at the end but the window keeps the unclamped t1, so an event at the very end
    // still fires. Now disabled, the state has no share in this pass's pose. Other wrap modes let
    // the time run on past the length.
    if (once && s->_speed >= 0.0f && t1 >= s->_length) {
      s->_time = s->_length;
      s->_enabled = false;
    } else if (once && s->_speed < 0.0f && t1 <= 0.0f) {
      s->_time = 0.0f;
      s->_enabled = false;
    } else {
      s->_time = t1;
    }
    // The window carries its own clip, mode, length and times, so a receiver that changes the
    // state does not alter the span being fired.
    if (s->_weight > 0.0f && t1 != t0 && !s->_clip->events.empty())
      windows.push_back({s.get(), s->_stops, s->_clip, s->_wrapMode, s->_length, t0, t1});
  }
  const unsigned built = _statesBuilt;
  bool active = true;
  for (const Window& w : windows) {
    if (!(active = IsActiveAndEnabled())) break;
    // A state that a receiver stopped or weighted to 0 earlier in this pass fires no more.
    FireEventsIn(w, built);
  }
  windows.clear();
  // A receiver may have run a nested pass that left its own storage here; the larger one is kept.
  if (_windows.capacity() < windows.capacity()) _windows = std::move(windows);
  if (active && IsAlive()) WritePoses();
}

// Collects the events passed between t0 and t1, sorts them in the order of play, then calls the
// receivers. Nothing is called while collecting.
void Animation::FireEventsIn(const Window& w, unsigned built) {
  const AnimationClip& clip = *w.clip;
  const AnimationClip::WrapMode mode = w.mode;
  const double t0 = w.t0, t1 = w.t1;
  const bool forward = t1 > t0;
  const double L = w.length;
  std::vector<std::pair<double, const AnimationEvent*>> hits;
  for (const AnimationEvent& ev : clip.events) {
    const double e = ev.time;
    // A span includes its start but not its end, so an event on the border of two passes fires
    // once. With length 1, the pass from 0.9 to 1.0 fires events at 0.9 and, by the end rule, at
    // 1.0.
    if (mode == AnimationClip::WrapMode::ONCE || mode == AnimationClip::WrapMode::CLAMP_FOREVER) {
      // The clip plays through once: an event at the very end fires when the end is reached.
      bool hit = forward ? ((e < L && t0 <= e && e < t1) || (e >= L && t0 < L && t1 >= L))
                         : ((e > 0 && t1 < e && e <= t0) || (e <= 0 && t0 > 0 && t1 <= 0));
      if (hit) hits.emplace_back(e, &ev);
      continue;
    }
    // Also keeps the period below from being 0 in the divisions.
    if (!(L > 0)) continue;
    // Looping clips pass the event once per cycle; ping-pong passes it going and coming back.
    const bool pingPong = mode == AnimationClip::WrapMode::PING_PONG;
    const double period = pingPong ? 2 * L : L;
    // In ping-pong with length 1, an event at 0.25 is met at 0.25 and 1.75 of each period of 2. At
    // either end the two meetings are one, so it counts once.
    double offsets[2] = {e, 2 * L - e};
    int count = (pingPong && e > 0 && e < L) ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      const double o = offsets[i];
      if (forward) {
        // First cycle at or after t0: an event at 0.25 in a loop of length 1, passed from 2.9 to
        // 3.3, gives k = ceil(2.65) = 3 and fires at 3.25. The test on h catches rounding in k.
        double k = std::ceil((t0 - o) / period);
        for (double h = o + k * period; h < t1 && hits.size() < MAX_EVENTS_PER_PASS;
             h = o + (++k) * period)
          if (h >= t0) hits.emplace_back(h, &ev);
      } else {
        double k = std::floor((t0 - o) / period);
        for (double h = o + k * period; h > t1 && hits.size() < MAX_EVENTS_PER_PASS;
             h = o + (--k) * period)
          if (h <= t0) hits.emplace_back(h, &ev);
      }
    }
  }
  // Stable, so events at the same time fire in clip order.
  std::stable_sort(hits.begin(), hits.end(), [forward](const auto& a, const auto& b) {
    return forward ? a.first < b.first : a.first > b.first;
  });
  // Only trims clips that play once; the looping branches already stop at the limit.
  if (hits.size() > MAX_EVENTS_PER_PASS) hits.resize(MAX_EVENTS_PER_PASS);

  for (const auto& [time, ev] : hits) {
    if (!StillLive(w, built)) return;
    bool received = false;
    for (Component* c : GetNode().GetComponents<Component>()) {
      if (!c->IsActiveAndEnabled()) continue;
      // The call stands before the || so that later components still get the event after one has
      // received it.
      received = c->InvokeMethod(ev->method) || received;
      if (!IsActiveAndEnabled()) return;
    }
    if (!received && _missingReported.insert("event:" + ev->method).second)
      Log::Warning("Animation event \"", ev->method, "\" of clip \"", clip.name, "\" on \"",
                   GetNode().Path(), "\" has no receiver");
  }
}

void Animation::ComputeBlendedWeights(std::vector<float>& out) const {
  out.assign(_states.size(), 0.0f);
  BlendPlaying();
  for (const Playing& p : _playing) out[p.index] = p.blended;
}

// Higher layers take their weight first and lower ones share the rest. With weight 0.25 on layer 1
// and two states of weight 1 on layer 0, the shares are 0.25, then 0.75 / 2 = 0.375 each. A sum
// below 1 is not scaled up. The result stays in _playing until the next call.
void Animation::BlendPlaying() const {
  std::vector<Playing>& playing = _playing;
  playing.clear();
  for (size_t i = 0; i < _states.size(); ++i) {
    const AnimationState& s = *_states[i];
    if (s.Enabled() && s.Weight() > 0.0f) playing.push_back({i, s.Layer(), s.Weight(), 0.0f});
  }
  if (playing.empty()) return;
  // Layer by layer from the highest down, each once.
  int layer = playing[0].layer;
  for (const Playing& p : playing) layer = std::max(layer, p.layer);
  float remaining = 1.0f;
  while (!(remaining <= 0.0f)) {
    float sum = 0.0f;
    for (const Playing& p : playing)
      if (p.layer == layer) sum += p.weight;
    float scale = remaining / std::max(sum, 1.0f);
    for (Playing& p : playing)
      if (p.layer == layer) p.blended = p.weight * scale;
    remaining *= 1.0f - std::min(sum, 1.0f);
    // A flag marks whether a lower layer was found, since layer numbers may be negative and 0
    // cannot stand for none.
    bool lower = false;
    int next = 0;
    for (const Playing& p : playing)
      if (p.layer < layer && (!lower || p.layer > next)) {
        next = p.layer;
        lower = true;
      }
    if (!lower) break;
    layer = next;
  }
}

void Animation::WritePoses() {
  if (_bones.empty()) return;
  BlendPlaying();
  std::vector<Quaternion>& motion = _motion;
  // Bones that no playing state moves keep the identity and so return to their bind rotation.
  motion.assign(_bones.size(), Quaternion::Identity());
  std::vector<double>& sines = _sines;
  // Only states that play with weight get any (BlendPlaying listed them in order).
  for (const Playing& playing : _playing) {
    const size_t i = playing.index;
    const float weight = playing.blended;
    if (weight <= 0.0f) continue;
    const AnimationState& s = *_states[i];
    const float clipTime = s.SampleTime();
    const float length = s.Length();
    const std::vector<BoneMotion>& bones = s.Clip().bones;
    const std::vector<BoneSlot>& slots = _boneOf[i];
    sines.resize(bones.size());
    for (size_t j = 0; j < bones.size(); ++j) {
      const BoneSlot& slot = slots[j];
      Quaternion r = Quaternion::Identity();
      if (length > 0.0f) {
        sines[j] = slot.sineOf == j ? AnimationClip::BoneSine(bones[j], clipTime, length)
                                    : sines[slot.sineOf];
        r = AnimationClip::BoneRotation(bones[j], slot.axis, sines[j], weight);
      }
      Quaternion& q = motion[slot.bone];
      // Rotations do not commute, so the order of the states is part of the result.
      q = q * r;
    }
  }
  for (size_t i = 0; i < _bones.size(); ++i) {
    Bone& b = _bones[i];
    // A missing bone is searched for again in each pass, so one added later is picked up, but it
    // is logged once.
    if (!b.node) {
      Node* n = GetNode().Find(b.path);
      if (!n) {
        if (!b.missingLogged)
          Log::Warning("Animation on \"", GetNode().Path(), "\": no bone node \"", b.path, "\"");
        b.missingLogged = true;
        continue;
      }
      b.node = n;
      // The rotation at the moment the node is found becomes the rest pose that the motion is
      // applied to.
      b.bind = n->LocalRotation();
    }
    Quaternion pose = b.bind * motion[i];
    // Unchanged bones are not written, so a still pose leaves its nodes untouched.
    if (!(b.node->LocalRotation() == pose)) b.node->SetLocalRotation(pose);
  }
}

Data Animation::DebugState() const {
  // Indexed by the enum's value, so the names must follow the order of WrapMode.
  static const char* WRAP[] = {"ONCE", "LOOP", "CLAMP_FOREVER", "PING_PONG"};
  Data states = Data::Array();
  for (const auto& st : _states) {
    const AnimationClip& clip = st->Clip();
    Data d = Data::Object();
    d.Set("name", Data::String(st->Name()));
    d.Set("length", Data::Number(clip.length));
    d.Set("wrapMode", Data::String(WRAP[static_cast<int>(st->GetWrapMode())]));
    d.Set("enabled", Data::Bool(st->Enabled()));
    d.Set("weight", Data::Number(st->Weight()));
    d.Set("time", Data::Number(st->Time()));
    d.Set("speed", Data::Number(st->Speed()));
    d.Set("layer", Data::Number(st->Layer()));
    Data events = Data::Array();
    for (const AnimationEvent& e : clip.events) {
      Data ev = Data::Object();
      ev.Set("time", Data::Number(e.time));
      ev.Set("method", Data::String(e.method));
      events.Push(std::move(ev));
    }
    d.Set("events", std::move(events));
    states.Push(std::move(d));
  }
  Data out = Data::Object();
  out.Set("states", std::move(states));
  return out;
}

}  // namespace engine
