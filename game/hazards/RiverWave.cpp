/*
 * Moves a train of meshes along a spline and lets it knock down and drown the animals in its hit
 * box. OnStart builds the spline and decides whether the wave runs at all; after that each
 * unpaused frame eases the rise or sink timer, advances the progress, places the node and meshes,
 * and then tests for hits. The hit flags and the list of hit cubs last for one pass and are
 * cleared when the progress returns to 0. A drowning switches off the whole group, whose waves
 * then sink through their own timers.
 */
#include "game/hazards/RiverWave.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/TypeRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioObject.h"
#include "game/gameplay/PlayerChild.h"
#include "game/gameplay/PlayerPhysics.h"
#include "game/hazards/SplineTravel.h"
#include "game/ui/MenuBase.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The rotation that looks along `t`, or `current` when the tangent has no direction.
Quaternion Along(Vector3 t, const Quaternion& current) {
  return t.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(t, Vector3::Up()) : current;
}

}  // namespace

void RiverWave::Register(engine::TypeRegistry& r) {
  r.AddComponent<RiverWave, engine::Component>("RiverWave")
      .Field("_splineHolder", &RiverWave::_splineHolder)
      .Field("_waves", &RiverWave::_waves)
      .Field("_hitBox", &RiverWave::_hitBox)
      .Field("_doesCollide", &RiverWave::_doesCollide)
      .Field("_progress", &RiverWave::_progress)
      .Field("_movementSpeed", &RiverWave::_movementSpeed)
      .Field("_resetTime", &RiverWave::_resetTime)
      .Field("_sound", &RiverWave::_sound)
      .Field("_kill", &RiverWave::_kill);
}

// Inactive nodes are searched too, so a wave on a switched-off node also gets the new state.
void RiverWave::SetGroupActive(engine::Node* root, bool a) {
  if (!root) return;
  for (RiverWave* w : root->GetComponentsInChildren<RiverWave>(true)) w->SetActive(a);
}

void RiverWave::OnStart() {
  _usable = BuildTravelSpline(_spline, _splineHolder.Get(), true) && !_waves.empty();
  if (!_usable) return;
  // Places the train before the first frame; the meshes' rotations merely begin to ease towards
  // the spline here.
  SetPosition(engine::Time::DeltaTime());
  if (!_doesCollide) return;
  if (AudioManager* audio = AudioManager::Get().Get()) {
    _ao = audio->PlaySound(_sound, GetNode().Position(), 15.0f, 100.0f);
    if (AudioObject* ao = _ao.Get()) {
      if (engine::AudioSource* s = ao->Source()) s->SetLoop(true);
      ao->SetParent(&GetNode());
    }
  }
}

void RiverWave::OnFrame() {
  if (!_usable || MenuBase::Paused()) return;
  const float dt = engine::Time::DeltaTime();
  AudioObject* ao = _ao.Get();

  // A full change takes ACTIVATION_TIME: five seconds after being switched off the timer is at
  // 0.5, which puts the wave 12.5 units down at half volume.
  _activeTimer =
      engine::Mathf::MoveTowards(_activeTimer, _active ? 1.0f : 0.0f, dt / ACTIVATION_TIME);
  if (ao && _progress < 1.0f) ao->SetVolume(_activeTimer);
  // This check follows the volume update so that the last step to silence is still applied. A sunk
  // wave keeps its progress and resumes from there.
  if (!_active && _activeTimer == 0.0f) return;

  _progress = engine::Mathf::Clamp01(_progress +
                                     TravelProgressStep(_movementSpeed, dt, _spline.GetLength()));
  // The exact comparison works because Clamp01 yields exactly 1 at the end, and the progress stays
  // there until the pause is over.
  if (_progress == 1.0f) {
    // The pause at the end of the river, while the sound fades out.
    _resetTimer += dt;
    if (ao)
      ao->SetVolume(_resetTime > 0.0f ? engine::Mathf::Clamp01(1.0f - _resetTimer / _resetTime)
                                      : 0.0f);
    if (_resetTimer >= _resetTime) {
      if (ao) ao->SetVolume(1.0f);
      _resetTimer = 0.0f;
      _progress = 0.0f;
      _childHit = false;
      _playerHit = false;
      _hitChildren.clear();
    }
  }

  SetPosition(dt);
  // Once a cub has left the zone, _childHit ends the hit tests for cubs and mother alike until the
  // next pass, so a pass drowns one cub at most.
  if (_doesCollide && !_childHit) Hits();
}

void RiverWave::SetPosition(float dt) {
  const float length = _spline.GetLength();
  const float sink = (1.0f - _activeTimer) * INACTIVE_OFFSET;
  const float turn = TURN_SPEED * dt;
  // The pose stops at 99% of the spline although _progress goes on to 1, so the wave waits there
  // during the pause.
  const float p = engine::Mathf::Clamp(_progress, 0.0f, 0.99f);

  Vector3 point, tangent;
  _spline.Evaluate(p, point, tangent);
  point -= Vector3::Up() * sink;
  engine::Node& node = GetNode();
  node.SetPosition(point);
  node.SetRotation(Along(tangent, node.Rotation()));

  for (size_t k = 0; k < _waves.size(); ++k) {
    engine::Node* mesh = _waves[k].Get();
    if (!mesh) continue;
    Vector3 pk = point, tk = tangent;
    if (k > 0) {
      // Each mesh trails the one before it by a fixed length. On a 300-unit spline mesh 2 sits 15
      // units, or 0.05, behind the front; near the start the clamp gathers the rear meshes at 0.
      const float at = engine::Mathf::Clamp01(p - static_cast<float>(k) * MESH_SPACING / length);
      _spline.Evaluate(at, pk, tk);
      pk -= Vector3::Up() * sink;
    }
    const Quaternion from = mesh->Rotation();
    // The node snaps to the tangent while the meshes ease towards it: at 0.02 seconds a frame they
    // turn 5% of the remaining angle.
    mesh->SetRotation(Quaternion::Slerp(from, Along(tk, from), turn));
    // Trailing meshes are pushed 1.875 units along their own forward axis; the front mesh is not.
    if (k == 0)
      mesh->SetPosition(pk - Vector3::Up() * MESH_DEPTH);
    else
      mesh->SetPosition(pk + mesh->Forward() * (MESH_SPACING * 0.25f) - Vector3::Up() * MESH_DEPTH);
  }
}

bool RiverWave::CheckPosition(Vector3 pos) const {
  const engine::Node* box = _hitBox.Get();
  if (!box) return false;
  // The hit box is unscaled: its frame is its position and rotation.
  const Vector3 local = Quaternion::Inverse(box->Rotation()) * (pos - box->Position());
  // The limits are 15 units sideways, 2.75 up or down and 12 along the box; a point exactly on the
  // border is inside.
  return std::abs(local.x) <= WIDTH * 0.5f && std::abs(local.y) <= HEIGHT * 0.5f &&
         std::abs(local.z) <= DEPTH * 0.5f;
}

void RiverWave::Hits() {
  PlayerPhysics* mother = PlayerPhysics::Get();
  if (!mother) return;
  const Vector3 forward = GetNode().Forward();
  if (!_playerHit) {
    const bool h = CheckPosition(mother->GetNode().Position());
    if (h) mother->HitByWave(forward);
    _playerHit = h;
  }

  size_t inside = 0;
  // The roster changes when a cub dies: walk a copy.
  const std::vector<engine::Ref<PlayerChild>> cubs = mother->Children();
  for (const engine::Ref<PlayerChild>& r : cubs) {
    PlayerChild* cub = r.Get();
    if (!cub || !CheckPosition(cub->GetNode().Position())) continue;
    ++inside;
    if (std::find(_hitChildren.begin(), _hitChildren.end(), cub) != _hitChildren.end()) continue;
    _hitChildren.emplace_back(cub);
    cub->HitByWave(forward);
  }
  // Every cub counted in `inside` is on the hit list by now, so a smaller count means a hit cub
  // has left the zone or the roster. With three hit and two still inside, 2 < 3 triggers the
  // drowning.
  if (inside < _hitChildren.size()) KillSmallest();
}

void RiverWave::KillSmallest() {
  PlayerChild* smallest = nullptr;
  for (const engine::Ref<PlayerChild>& r : _hitChildren) {
    PlayerChild* cub = r.Get();
    // Gone, held by the bird or already dying: not this wave's to take.
    if (!cub || cub->Killed() || cub->CurrentState() == PlayerChild::ChildState::PINNED) continue;
    if (cub->Safe()) continue;
    // On equal sizes the cub that was hit first is taken.
    if (!smallest || cub->Size() < smallest->Size()) smallest = cub;
  }
  if (smallest) {
    if (AudioManager* audio = AudioManager::Get().Get())
      audio->PlaySound(_kill, smallest->GetNode().Position(), 5.0f, 30.0f);
    smallest->Kill();
  }
  _hitChildren.clear();
  // The pass is over for hits even when no cub could be taken; the group sinks only after a kill.
  _childHit = true;
  if (smallest) {
    engine::Node* group = GetNode().Parent();
    SetGroupActive(group ? group : &GetNode(), false);
  }
}

}  // namespace game
