#pragma once
// A headless run of the game inside a test: the runner's flags in, its exit code and output out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Session.h"

namespace app_test {

struct RunResult {
  int code;
  std::string out, err;
};

inline RunResult RunWith(std::vector<std::string> args) {
  std::string error;
  auto o = app::ParseRunOptions(args, error);
  EXPECT_TRUE(o) << error;
  if (!o) return {2, "", error};
  o->headless = true;
  std::ostringstream out, err;
  int code = app::RunHeadless(*o, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace app_test
