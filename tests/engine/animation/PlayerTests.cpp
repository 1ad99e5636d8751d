// The clip player's rules: restarts, fades, layers, ends of clips, missing clips, default clip
// and bone poses.

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "AnimationFixture.h"

namespace engine::test {
namespace {

using Player = AnimationFixture;

// Drives an Animation component through clip starts, stops and fades, then checks what each state
// reports or how the leg bones are turned. A test starts clips with Play, CrossFade or Blend,
// moves time on with Run or single world frames, and reads times, weights and the playing flag
// back through S() or the component. Rules with several variants run as tables of cases on one
// shared component, so their loops stop everything before each row. Layered weights and composed
// bone poses are also worked out separately inside the tests and compared with the component's
// exact results.
struct RestartCase {
  const char* what;
  std::function<void(Player&)> before;
  std::function<void(Animation&)> action;
  const char* target;
  float timeAfter;
};

// Each row sets up a state in `before` and restarts it in `action`. No frame runs between the
// action and the check, so `timeAfter` is the time the call itself leaves behind: 0 for a rewind,
// the old time otherwise.
TEST_F(Player, PlayAndCrossFadeRewindOnlyStoppedOrFinishedStates) {
  const RestartCase cases[] = {
      {"cross-fade to a playing loop does not rewind",
       [](Player& p) { p.anim->Play("walk"), p.Run(0.375f); },
       [](Animation& a) { a.CrossFade("walk"); }, "walk", 0.375f},
      {"play of a playing clamp-forever clip before its end does not rewind",
       [](Player& p) { p.anim->Play("pick_up"), p.Run(0.5f); },
       [](Animation& a) { a.Play("pick_up"); }, "pick_up", 0.5f},
      {"a clamp-forever clip at its end restarts on cross-fade",
       [](Player& p) { p.anim->Play("pick_up"), p.Run(1.25f); },
       [](Animation& a) { a.CrossFade("pick_up"); }, "pick_up", 0.0f},
      {"a clamp-forever clip at its end restarts on play",
       [](Player& p) { p.anim->Play("pick_up"), p.Run(1.25f); },
       [](Animation& a) { a.Play("pick_up"); }, "pick_up", 0.0f},
      {"a once clip that ended restarts on cross-fade",
       [](Player& p) { p.anim->Play("bash"), p.Run(0.75f); },
       [](Animation& a) { a.CrossFade("bash", 0.25f); }, "bash", 0.0f},
      {"a stopped state starts at 0 even if code moved its time",
       [](Player& p) { p.S("walk").SetTime(0.625f); }, [](Animation& a) { a.CrossFade("walk"); },
       "walk", 0.0f},
      {"a clamp-forever clip fading out at its end restarts when re-entered",
       [](Player& p) {
         // The clip is 1 s long, so 1.25 s takes it past its end. Half of the 0.25 s fade then
         // leaves it still playing at partial weight, which shows that being past the end forces
         // the rewind even in a state that never stopped.
         p.anim->Play("pick_up"), p.Run(1.25f);
         p.anim->CrossFade("walk", 0.25f), p.Run(0.125f);
       },
       [](Animation& a) { a.CrossFade("pick_up", 0.25f); }, "pick_up", 0.0f},
      {"a loop fading out mid-clip continues when re-entered",
       [](Player& p) {
         // The loop keeps advancing while it fades out: 0.25 s before the fade plus 0.125 s during
         // it gives the 0.375 expected after re-entry.
         p.anim->Play("walk"), p.Run(0.25f);
         p.anim->CrossFade("idle", 0.25f), p.Run(0.125f);
       },
       [](Animation& a) { a.CrossFade("walk", 0.25f); }, "walk", 0.375f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one component, so without this stop a clip left playing by the previous row
    // would change what the next row starts from.
    anim->Stop();
    c.before(*this);
    c.action(*anim);
    EXPECT_FLOAT_EQ(S(c.target).Time(), c.timeAfter);
    EXPECT_TRUE(anim->IsPlaying(c.target));
  }
}

TEST_F(Player, FadedOutStateIsStoppedAndRewoundAtWeightZero) {
  anim->Play("walk");
  Run(0.375f);
  anim->CrossFade("idle", 0.25f);
  // Half of the 0.25 s fade: walk drops from 1 to 0.5 as idle rises to 0.5, and walk's time still
  // moves from 0.375 to 0.5.
  Run(0.125f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(S("walk").Weight(), 0.5f);
  EXPECT_FLOAT_EQ(S("walk").Time(), 0.5f);
  EXPECT_FLOAT_EQ(S("idle").Weight(), 0.5f);
  // The second half brings walk's weight to 0, and in that same step the state stops and its time
  // returns to 0.
  Run(0.125f);
  EXPECT_FALSE(anim->IsPlaying("walk"));
  EXPECT_EQ(S("walk").Weight(), 0.0f);
  EXPECT_EQ(S("walk").Time(), 0.0f);
  EXPECT_EQ(S("idle").Weight(), 1.0f);
  EXPECT_TRUE(anim->IsPlaying("idle"));
}

TEST_F(Player, PlayStopsOnlyItsOwnLayer) {
  // The layer is set before Play("look"), because Play stops the other states of the layer its
  // clip is on.
  S("look").SetLayer(1);
  anim->Play("walk");
  Run(0.25f);
  anim->Play("look");
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(S("walk").Time(), 0.25f);
  anim->Play("bash");  // layer 0: stops and rewinds walk and the default idle
  EXPECT_FALSE(anim->IsPlaying("walk"));
  EXPECT_EQ(S("walk").Time(), 0.0f);
  EXPECT_FALSE(anim->IsPlaying("idle"));
  EXPECT_TRUE(anim->IsPlaying("look"));
}

struct LayerCase {
  float lookWeight;  // layer 1
  float idleWeight;  // layer 0 beside walk at weight 1 (0 = idle stopped)
  // Blended weights expected for the three states once the layers have shared out a total of 1.
  float walk, idle, look;
};

TEST_F(Player, HigherLayersTakeWeightFirstLowerLayersShareTheRest) {
  // Second row: look on layer 1 takes 0.25 and leaves 0.75. Walk and idle have weight 1 each, a
  // sum of 2, so each gets 0.75 / 2 = 0.375.
  const LayerCase cases[] = {
      {0.25f, 0.0f, 0.75f, 0.0f, 0.25f},
      {0.25f, 1.0f, 0.375f, 0.375f, 0.25f},
      {1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
      {0.0f, 1.0f, 0.5f, 0.5f, 0.0f},
  };
  S("look").SetLayer(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "look " << c.lookWeight << " idle " << c.idleWeight);
    // Play("walk") would clear only its own layer, so a look left on layer 1 by the row before
    // needs this full stop.
    anim->Stop();
    anim->Play("walk");
    // A fade of 0 sets the weight at once, so the blended weights can be read without running a
    // frame.
    if (c.idleWeight > 0) anim->Blend("idle", c.idleWeight, 0);
    if (c.lookWeight > 0) anim->Blend("look", c.lookWeight, 0);
    EXPECT_FLOAT_EQ(anim->BlendedWeight("walk"), c.walk);
    EXPECT_FLOAT_EQ(anim->BlendedWeight("idle"), c.idle);
    EXPECT_FLOAT_EQ(anim->BlendedWeight("look"), c.look);
  }
}

// The layering rule written out plainly: distinct layers sorted from the highest down, each
// summed and scaled over the playing states in order, until nothing is left.
std::vector<float> PlainLayering(const Animation& a) {
  // Indexed like the states. Stopped states, weightless ones and those on layers never reached
  // keep this 0.
  std::vector<float> out(a.StateCount(), 0.0f);
  std::vector<int> layers;
  for (size_t i = 0; i < a.StateCount(); ++i)
    if (a.StateAt(i)->Enabled() && a.StateAt(i)->Weight() > 0.0f)
      layers.push_back(a.StateAt(i)->Layer());
  // unique() drops only neighbouring duplicates, so the layers must be sorted first. Descending
  // order also puts the highest layer first.
  std::sort(layers.begin(), layers.end(), std::greater<int>());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  float remaining = 1.0f;
  for (int layer : layers) {
    if (remaining <= 0.0f) break;
    float sum = 0.0f;
    // Adds in state order, since float sums can differ in the last bit with the order of the terms
    // and the result is compared bit for bit.
    for (size_t i = 0; i < a.StateCount(); ++i) {
      const AnimationState& s = *a.StateAt(i);
      if (s.Enabled() && s.Weight() > 0.0f && s.Layer() == layer) sum += s.Weight();
    }
    // A sum below 1 is not scaled up: a lone weight of 0.25 stays 0.25 and the rest passes down.
    // Only a sum above 1 is squeezed to fit what remains.
    float scale = remaining / std::max(sum, 1.0f);
    for (size_t i = 0; i < a.StateCount(); ++i) {
      const AnimationState& s = *a.StateAt(i);
      if (s.Enabled() && s.Weight() > 0.0f && s.Layer() == layer) out[i] = s.Weight() * scale;
    }
    // A layer summing to 1 or more leaves exactly 0, which ends the loop. With 0.25 used, 0.75 of
    // the remainder goes on to the layers below.
    remaining *= 1.0f - std::min(sum, 1.0f);
  }
  return out;
}

TEST_F(Player, LayeredWeightsAreThePlainRulesBitForBit) {
  // The fixed seed repeats the same sequence on each run, so a reported round and state can be
  // reproduced.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> layerOf(-2, 3), coin(0, 3);
  std::uniform_real_distribution<float> weightOf(0.0f, 1.5f);
  for (int round = 0; round < 300; ++round) {
    for (size_t i = 0; i < anim->StateCount(); ++i) {
      AnimationState& s = *anim->StateAt(i);
      s.SetLayer(layerOf(rng));
      s.SetEnabled(coin(rng) != 0);
      // One state in four gets weight 0 and one in four gets 1. The rest fall between 0 and 1.5,
      // so layer sums land on both sides of 1.
      const int kind = coin(rng);
      s.SetWeight(kind == 0 ? 0.0f : kind == 1 ? 1.0f : weightOf(rng));
    }
    const std::vector<float> plain = PlainLayering(*anim);
    for (size_t i = 0; i < anim->StateCount(); ++i) {
      const float w = anim->BlendedWeight(anim->StateAt(i)->Name());
      // Comparing bytes is stricter than ==, which would accept -0 for 0.
      ASSERT_EQ(std::memcmp(&w, &plain[i], sizeof w), 0) << "round " << round << ", state " << i;
    }
  }
}

TEST_F(Player, BlendMovesOneWeightOverTheFadeWithoutTouchingOthers) {
  anim->Play("walk");
  anim->Blend("sway", 0.5f, 0.25f);
  EXPECT_TRUE(anim->IsPlaying("sway"));
  // Half of the 0.25 s fade towards 0.5 gives 0.25. The next 0.25 s runs past the fade's end, and
  // the weight must hold at 0.5 without overshooting.
  Run(0.125f);
  EXPECT_FLOAT_EQ(S("sway").Weight(), 0.25f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(S("sway").Weight(), 0.5f);
  EXPECT_EQ(S("walk").Weight(), 1.0f);
  anim->Blend("sway", 0.0f, 0.0f);  // weight 0 at once; still enabled
  EXPECT_TRUE(anim->IsPlaying("sway"));
  EXPECT_EQ(S("sway").Weight(), 0.0f);
}

TEST_F(Player, OnceClipReachesNormalizedTimeOneAndStops) {
  anim->Play("bash");
  bool sawEnd = false;
  int frames = 0;
  // The cap of 100 frames ends the test if the clip never stops. The time is read after each
  // frame, including the one that stops the clip.
  for (; frames < 100 && anim->IsPlaying("bash"); ++frames) {
    world.Frame(0.02f);
    if (anim->NormalizedTime("bash") >= 0.99f) sawEnd = true;
  }
  EXPECT_TRUE(sawEnd);
  EXPECT_FALSE(anim->IsPlaying("bash"));
  EXPECT_EQ(anim->NormalizedTime("bash"), 1.0f);  // held at its end, not rewound
  // 25 frames of 0.02 s make the clip's 0.5 s. Rounding in the added steps may move the end by a
  // frame, hence the tolerance of 1.
  EXPECT_NEAR(frames, 25, 1);
  // Loop and clamp-forever keep playing with their times unwrapped.
  S("pick_up").SetLayer(1);
  // With pick_up on layer 1, the Play("walk") that follows does not stop it.
  anim->Play("pick_up");
  anim->Play("walk");
  Run(2.5f);
  EXPECT_TRUE(anim->IsPlaying("pick_up"));
  EXPECT_FLOAT_EQ(anim->NormalizedTime("pick_up"), 2.5f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(anim->NormalizedTime("walk"), 2.5f);
  // Time() runs on past the length, while the sample time wraps into the 1 s loop: 2.5 becomes
  // 0.5.
  EXPECT_FLOAT_EQ(S("walk").SampleTime(), 0.5f);
}

TEST_F(Player, MissingClipsDoNothingAndCountAsFinished) {
  // Created before the first call on the missing name, so the count at the end covers all of them.
  LogCapture log;
  anim->Play("walk");
  Run(0.25f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(anim->Play("turn_left"));
    EXPECT_FALSE(anim->CrossFade("turn_left", 0.25f));
    EXPECT_FALSE(anim->Blend("turn_left", 1, 0.1f));
    anim->Stop("turn_left");
  }
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_EQ(S("walk").Weight(), 1.0f);
  EXPECT_FLOAT_EQ(S("walk").Time(), 0.25f);
  EXPECT_EQ(anim->GetState("turn_left"), nullptr);
  EXPECT_EQ((*anim)["turn_left"], nullptr);
  EXPECT_FALSE(anim->IsPlaying("turn_left"));
  EXPECT_EQ(anim->NormalizedTime("turn_left"), 1.0f);  // a wait on it ends
  EXPECT_EQ(anim->BlendedWeight("turn_left"), 0.0f);
  EXPECT_EQ(log.Count("no clip \"turn_left\""), 1);  // reported once, not per call
}

TEST_F(Player, DefaultClipPlaysAtStartAndSpeedZeroHoldsIt) {
  EXPECT_TRUE(anim->IsPlaying("idle"));  // the table's default, played when the clips were set

  Node* log = world.CreateNode("Log");
  // Keeping the node inactive lets the clip, speed and table be set before the component starts.
  // Activating the node then starts the default clip.
  log->SetActive(false);
  auto* held = log->AddComponent<Animation>();
  held->SetDefaultClip("pick_up");
  held->SetDefaultSpeed(0);
  held->SetClips(table);
  EXPECT_FALSE(held->IsPlaying());  // not created yet
  log->SetActive(true);
  ASSERT_TRUE(held->IsPlaying("pick_up"));
  Run(0.5f);
  EXPECT_EQ(held->NormalizedTime("pick_up"), 0.0f);
  // The state was playing all along with its time held at 0, so a speed of 1 is enough to let it
  // run its 1 s to the end.
  held->GetState("pick_up")->SetSpeed(1);
  Run(1.0f);
  EXPECT_GE(held->NormalizedTime("pick_up"), 0.99f);

  Node* still = world.CreateNode("Still");
  auto* off = still->AddComponent<Animation>();
  // Must come before SetClips, which on an active node already starts the default clip.
  off->SetPlayAutomatically(false);
  off->SetClips(table);
  EXPECT_FALSE(off->IsPlaying());
}

TEST_F(Player, AddClipCopiesTheClipUnderANewName) {
  AnimationState* control = anim->AddClip(S("walk"), "walk_control");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Name(), "walk_control");
  EXPECT_EQ(control->Length(), 1.0f);
  EXPECT_EQ(control->GetWrapMode(), AnimationClip::WrapMode::LOOP);
  EXPECT_EQ(control->Clip().events.size(), 2u);
  EXPECT_FALSE(control->Enabled());
  EXPECT_EQ(anim->AddClip(S("bash"), "walk_control"), control);  // the name is taken
  // The new name belongs to the copy alone; the source clip must not be renamed through it.
  EXPECT_EQ(anim->GetState("walk")->Name(), "walk");
}

TEST_F(Player, WalkSwingsTheLegsAndStoppingRestoresTheBindPose) {
  // A turned bind rotation on one leg shows that the swing is applied on top of the bind pose and
  // does not replace it.
  Quaternion bindL = Quaternion::Euler(0, 10, 0);
  legL->SetLocalRotation(bindL);
  anim->Play("walk");
  Run(0.25f);  // a quarter cycle: left leg +25 degrees, right leg -25 degrees
  EXPECT_NEAR(Quaternion::Angle(bindL, legL->LocalRotation()), 25.0f, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), legR->LocalRotation()), 25.0f, 0.01f);
  // The angles above carry no sign, so the direction of each swing is read from where a downward
  // vector ends up.
  Vector3 kneeL = legL->LocalRotation() * Vector3::Down();
  Vector3 kneeR = legR->LocalRotation() * Vector3::Down();
  EXPECT_LT(kneeL.z * kneeR.z, 0.0f);  // the legs swing opposite ways
  // Half weight on layer 1 leaves the walk half its swing.
  S("look").SetLayer(1);
  anim->Blend("look", 0.5f, 0);
  // 1.25 wraps to 0.25 in the 1 s loop, the same quarter cycle as before, so the angle halves only
  // through the weight: 25 to 12.5 degrees.
  anim->GetState("walk")->SetTime(1.25f);
  world.Frame(0.0f);  // a frame with no time passing re-poses at the new time
  EXPECT_NEAR(Quaternion::Angle(bindL, legL->LocalRotation()), 12.5f, 0.01f);
  anim->Stop();
  world.Frame(0.125f);
  EXPECT_EQ(legL->LocalRotation(), bindL);
  EXPECT_EQ(legR->LocalRotation(), Quaternion::Identity());
}

// Motions of equal cycles and phase share one sine per pass; each pose must still be exactly
// the bind pose times every motion's own rotation, in the clip's order.
TEST_F(Player, PosesEqualTheMotionsComposedInOrder) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 0.8f;
  clip->wrapMode = AnimationClip::WrapMode::LOOP;
  // The rows interleave both legs and include vectors that are not unit length, a zero vector and
  // one row with different cycles. Rotations about different axes do not commute, so a changed
  // order would show in the pose.
  clip->bones = {{"Body/Leg_L", {1, 0, 0}, 25, 1, 0},     {"Body/Leg_R", {0, 2, 0}, -40, 1, 0},
                 {"Body/Leg_R", {0, 0, 1}, 10, 1, 0.25f}, {"Body/Leg_L", {0, 0, 0}, 5, 1, 0},
                 {"Body/Leg_L", {1, 1, 0}, 7, 3, 0},      {"Body/Leg_R", {0, 1, 1}, 9, 1, 0.25f}};
  ASSERT_NE(anim->AddClip(clip, "swing"), nullptr);
  const Quaternion bindL = Quaternion::Euler(0, 10, 0);
  legL->SetLocalRotation(bindL);
  anim->Play("swing");
  // Swing is alone on its layer and 0.75 is below 1, so it is not scaled and the same 0.75 goes
  // into BoneRotation below.
  anim->Blend("swing", 0.75f, 0);
  for (int frame = 0; frame < 5; ++frame) {
    Run(0.125f);
    const float t = S("swing").SampleTime();
    Quaternion motion[2];
    // The path comparison picks the slot: 0 for the left leg, 1 for the right. Each motion is
    // multiplied on the right, in clip order.
    for (const BoneMotion& m : clip->bones)
      motion[m.path == "Body/Leg_R"] =
          motion[m.path == "Body/Leg_R"] * AnimationClip::BoneRotation(m, t, 0.8f, 0.75f);
    // The motions are multiplied together first, then the bind pose is applied and the result
    // normalized once. Exact equality depends on this grouping.
    EXPECT_EQ(legL->LocalRotation(), (bindL * motion[0]).Normalized()) << "frame " << frame;
    EXPECT_EQ(legR->LocalRotation(), (Quaternion::Identity() * motion[1]).Normalized())
        << "frame " << frame;
  }
}

TEST_F(Player, MissingBoneNodeIsReportedOnceAndNothingElseBreaks) {
  LogCapture log;
  world.Destroy(legR);
  anim->Play("walk");
  // Many frames look for the destroyed bone, yet one report is expected. 1.25 s is again a quarter
  // into the loop, so the remaining leg must stand at 25 degrees.
  Run(1.25f);
  EXPECT_EQ(log.Count("no bone node \"Body/Leg_R\""), 1);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), legL->LocalRotation()), 25.0f, 0.01f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
}

}  // namespace
}  // namespace engine::test
