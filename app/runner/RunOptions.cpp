#include "app/runner/RunOptions.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
bool ToDouble(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}
template <class I>
bool ToInt(const std::string& s, I& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t c = s.find(',', start);
    std::string part = s.substr(start, c == std::string::npos ? std::string::npos : c - start);
    if (!part.empty()) out.push_back(part);
    if (c == std::string::npos) break;
    start = c + 1;
  }
  return out;
}
}  // namespace

std::string RunUsage() {
  return "usage: brannok [--headless] [--scene NAME] [--seconds S | --frames N] [--fps F] [--seed "
         "N]\n"
         "               [--size WxH] [--input FILE] [--data-dir DIR] [--content DIR]\n"
         "               [--trace PATH[,PATH...]] [--dump PATH] [--screenshot FILE.png [--at S]]\n"
         "               [--check]\n"
         "       brannok save show [FILE] | brannok save reset [--yes]\n"
         "       brannok json check FILE\n"
         "       brannok nav bake SCENE_FILE [--content DIR] [--check]\n";
}

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
      o.headlessGiven = true;
    } else if (a == "--window") {
      o.headless = false;
      o.headlessGiven = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return std::nullopt;
      if (!ToDouble(v, s) || s < 0) {
        error = "--seconds needs a number of seconds, got '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ToInt(v, n) || n < 0) {
        error = "--frames needs a whole number, got '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      if (!ToDouble(v, o.fps) || o.fps < 1 || o.fps > 1000) {
        error = "--fps needs a number from 1 to 1000, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ToInt(v, o.seed)) {
        error = "--seed needs a whole number, got '" + v + "'";
        return std::nullopt;
      }
      o.seedGiven = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      if (x == std::string::npos || !ToInt(v.substr(0, x), o.width) ||
          !ToInt(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 || o.width > 16384 ||
          o.height > 16384) {
        error = "--size needs WIDTHxHEIGHT, got '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--input") {
      if (!value(o.inputFile)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(v)) return std::nullopt;
      for (auto& p : SplitCommas(v)) o.trace.push_back(p);
    } else if (a == "--dump") {
      if (!value(o.dump)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--at") {
      double s = 0;
      if (!value(v)) return std::nullopt;
      if (!ToDouble(v, s) || s < 0) {
        error = "--at needs a number of seconds, got '" + v + "'";
        return std::nullopt;
      }
      o.screenshotAt = s;
    } else if (a == "--check") {
      // A checked run: see RunCheck.
      o.check = true;
    } else if (a == "--help" || a == "-h") {
      error = "help";
      return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
