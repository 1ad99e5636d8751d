#pragma once
// SoundContainer: one voice sound of a creature (a bark, a whimper, the rustle of tall grass).
// A creature owns an array of typed containers (PlayerSoundContainer, ChildSoundContainer) and
// plays, stops or fades them by type. A container picks its clip from a shuffle bag, follows the
// creature's node, can repeat itself at random intervals counted from the end of its last sound,
// can loop (then it is not restarted while its sound lives), fade out and fade back in.
//
// Fade times of zero or less act at once: a fade-out ends the sound in the next update, a
// fade-in restores full volume in the next update.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class Node;
}  // namespace engine

namespace game {

class AudioObject;

class SoundContainer {
 public:
  virtual ~SoundContainer() = default;

  // Draws the first repeat pause and fills the shuffle bag. The owner's start hook calls it once.
  void Setup();
  // The last sound exists, is playing, and no fade-out is running.
  bool IsPlaying() const;
  // Switches automatic repetition on or off (the owner does this).
  void SetPlaying(bool p) { _isPlaying = p; }
  void SetLooping(bool l) { _isLooping = l; }

  // Plays one clip at `node`, following it. Ignored a second time at the same game time, while a
  // sound of this container plays, and while a looping sound lives.
  void PlaySound(engine::Node& node);
  void StopSound();
  // Fades the last sound out over `fadeTime` seconds (not while automatic repetition is on).
  void FadeOut(float fadeTime);
  // Climbs back to full volume at the speed of the last fade.
  void StopFadeOut();
  // Once per frame with the frame delta time and the node the voice belongs to.
  void Update(float dt, engine::Node& node);

  const engine::Ref<AudioObject>& LastAudio() const { return _lastAudio; }
  int32_t LastPlayed() const { return _lastPlayed; }
  bool FadingOut() const { return _fadeOut; }
  bool FadingIn() const { return _fadeIn; }

  // Content fields.
  std::vector<std::shared_ptr<engine::AudioClip>> _clips;
  bool _playAutomatically = false;
  float _minRepeat = 1.0f;
  float _maxRepeat = 8.0f;
  float _minDistance = 5.0f;
  float _maxDistance = 30.0f;

  // State.
  engine::Ref<AudioObject> _lastAudio;
  int32_t _lastPlayed = -1;
  std::vector<int32_t> _random;
  bool _isPlaying = false;
  bool _isLooping = false;
  bool _fadeOut = false;
  bool _fadeIn = false;
  float _timer = 0.0f;
  float _lastTime = 0.0f;
  float _fadeTimer = 0.0f;
  float _fadeSpeed = 0.0f;
};

}  // namespace game
