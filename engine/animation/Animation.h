#pragma once
// Animation: the clip player of a model node. It holds one AnimationState per clip of its clip
// table and is advanced once per frame by the AnimationSystem (after the frame hooks and staged
// tasks, before the late frame hooks):
//   - fades move weights; a state faded out by CrossFade is stopped and rewound at weight 0;
//   - enabled states advance by frame delta x speed; a once state stops by itself at its end
//     (time held at its length), loop, ping-pong and clamp-forever states keep playing;
//   - events: an enabled state with weight above 0 whose time passes an event's time during
//     this advance calls the event's method (Component::InvokeMethod) on every enabled
//     component of this node; looping clips fire every cycle; setting time from code fires
//     nothing;
//   - bone poses: every bone a clip names gets its bind pose plus the weighted motion of the
//     playing clips. Higher layers take weight first, lower layers share what is left.
// A missing clip name makes an operation do nothing; where state is reported a missing clip
// counts as finished (not playing, normalized time 1), so that waits on it end.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClipTable.h"
#include "engine/animation/AnimationState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;
class TypeRegistry;

class Animation : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Replaces the clip table (one fresh state per clip); plays the default clip if this
  // component is already live and plays automatically.
  void SetClips(std::shared_ptr<AnimationClipTable> table);
  const std::shared_ptr<AnimationClipTable>& Clips() const { return _clips; }
  // The default clip: this component's own, else the table's.
  const std::string& DefaultClip() const;
  bool PlayAutomatically() const { return _playAutomatically; }
  void SetPlayAutomatically(bool on) { _playAutomatically = on; }
  void SetDefaultClip(std::string name) { _defaultClip = std::move(name); }
  // The speed the default clip starts with (0 holds it at its first frame until code sets one).
  void SetDefaultSpeed(float speed) { _defaultSpeed = speed; }

  AnimationState* GetState(std::string_view name) const;
  AnimationState* operator[](std::string_view name) const { return GetState(name); }
  // Every state with its clip's length, wrap mode and events, for debug dumps.
  Data DebugState() const override;
  size_t StateCount() const { return _states.size(); }
  AnimationState* StateAt(size_t i) const {
    return i < _states.size() ? _states[i].get() : nullptr;
  }

  // Full weight at once; the other states of its layer stop (rewound). A state already playing
  // is not rewound, except a once or clamp-forever state at its end, which restarts at 0.
  bool Play(std::string_view name);
  bool Play();  // the default clip
  // Fades the state in over `fade` seconds and the other states of its layer out; those are
  // stopped and rewound when they reach weight 0. Restart rule as for Play.
  bool CrossFade(std::string_view name, float fade = 0.3f);
  // Moves one state's weight towards `target` over `fade` seconds, enabling it.
  bool Blend(std::string_view name, float target = 1.0f, float fade = 0.3f);
  // Disable, weight 0, rewind.
  void Stop(std::string_view name);
  void Stop();
  bool IsPlaying(std::string_view name) const;
  bool IsPlaying() const;  // any state
  // The state's normalized time; 1 for a missing clip (it counts as finished).
  float NormalizedTime(std::string_view name) const;
  // The weight a state gets after layering (0 for a missing or stopped one).
  float BlendedWeight(std::string_view name) const;

  // A new state playing the clip of `from` under another name (the existing state if the name
  // is taken). Null only when `newName` is empty.
  AnimationState* AddClip(const AnimationState& from, const std::string& newName);
  AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& newName);

  // One animation pass (the AnimationSystem calls it).
  void Advance(float dt);

  void OnCreate() override;

 private:
  struct Bone {
    std::string path;
    Ref<Node> node;
    Quaternion bind;
    bool missingLogged = false;
  };
  // Per state, each bone its clip moves (in the clip's order): the index in _bones, the
  // motion's normalized axis, and the first bone of the clip with the same cycles and phase
  // (whose sine it shares; itself if none before it).
  struct BoneSlot {
    size_t bone;
    Vector3 axis;
    size_t sineOf;
  };
  // One state's advance in a pass whose events are still to fire.
  struct Window {
    AnimationState* state;
    unsigned stops;
    std::shared_ptr<const AnimationClip> clip;
    AnimationClip::WrapMode mode;
    float length;
    double t0, t1;
  };
  void BuildStates();
  AnimationState* Lookup(std::string_view name, const char* operation);
  // Whether the window's state still plays under the states built `built`-th (a receiver may
  // stop it, weight it to 0 or replace the clip table during the pass).
  bool StillLive(const Window& w, unsigned built) const {
    return _statesBuilt == built && w.state->_stops == w.stops && w.state->_weight > 0.0f;
  }
  void FireEventsIn(const Window& w, unsigned built);
  void ComputeBlendedWeights(std::vector<float>& out) const;
  // Lists the states that play with weight in _playing, each with its weight after layering.
  void BlendPlaying() const;
  void WritePoses();
  Bone* FindBone(const std::string& path);

  std::shared_ptr<AnimationClipTable> _clips;
  std::string _defaultClip;
  bool _playAutomatically = true;
  float _defaultSpeed = 1;  // the default clip's speed at start (0 holds it at its first frame)

  std::vector<std::unique_ptr<AnimationState>> _states;
  // The states by name (the keys are the states' own names, which never change).
  std::unordered_map<std::string_view, AnimationState*> _byName;
  std::vector<Bone> _bones;
  std::vector<std::vector<BoneSlot>> _boneOf;
  // Reused by every pass.
  std::vector<Quaternion> _motion;
  std::vector<double> _sines;
  std::vector<Window> _windows;  // taken by a pass while it runs
  // The states with weight that play, their layers and weights after layering (0 for a layer
  // that nothing was left for), as BlendPlaying found them.
  struct Playing {
    size_t index;
    int layer;
    float weight;
    float blended;
  };
  mutable std::vector<Playing> _playing;
  std::set<std::string, std::less<>> _missingReported;
  unsigned _statesBuilt = 0;  // counts BuildStates: states of an earlier table are gone
};

}  // namespace engine
