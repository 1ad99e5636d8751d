// The sound device: without a sound card it opens SDL's silent driver and says so in one line of
// its own, with the drivers' complaints kept off stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/frontend/AudioDevice.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/scene/World.h"

namespace app {
namespace {

// Everything written to file descriptor 2 while `run` runs.
template <class F>
std::string StderrOf(F run) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(capture), STDERR_FILENO);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

TEST(AudioDevice, OpensQuietlyAndSaysWhetherSoundIsHeard) {
  engine::World world;
  engine::AudioSystem* mixer = engine::InstallAudio(world);
  AudioDevice device;
  std::string info;
  bool opened = false;
  std::string noise = StderrOf([&] { opened = device.Open(mixer, info); });
  ASSERT_TRUE(opened) << info;  // the silent driver is always there
  EXPECT_EQ(noise, "");
  EXPECT_FALSE(info.empty());
  if (device.Silent()) {
    EXPECT_EQ(info.rfind("no sound device here", 0), 0u) << info;
  }
  device.Close();
  EXPECT_FALSE(device.Silent());
}

}  // namespace
}  // namespace app
