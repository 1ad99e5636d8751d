/*
 * Turns the command line into a RunOptions or an error text. CommandFirst brings a command word
 * that stands behind folder options to the front, while ParseRunOptions walks the arguments of a
 * plain run with one index, which moves on whenever an option takes a value. It shares that index
 * with ParseAutoplayFlag, which handles the autoplay options. Numbers are range-checked as they
 * are read, and the first bad argument ends the parse.
 */
#include "app/runner/RunOptions.h"

#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace app {

namespace {
// The whole string has to be used up, so "1.5x" fails. The finiteness test is needed because
// from_chars also accepts "inf" and "nan".
bool ToDouble(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}
template <class I>
bool ToInt(const std::string& s, I& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// Case is ignored, so "a.PNG" passes, while ".png" alone does not.
bool EndsWithPng(const std::string& name) {
  if (name.size() < 5) return false;  // at least one character before ".png"
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}
// Empty parts are dropped: "a,,b," gives "a" and "b". The loop allows `start` to equal the size,
// which happens after a trailing comma and is still valid for substr.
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
         "               [--quality N]\n"
         "               [--autoplay [--levels N] [--journal FILE]]\n"
         "               [--check] [--frame-times]\n"
         "       brannok save show [FILE] | brannok save reset [--yes]\n"
         "       brannok json check FILE      (the save codec's dialect)\n"
         "       brannok content check [DIR]  (every scene and template of a content folder)\n"
         "       brannok nav bake SCENE_FILE [--content DIR] [--check]\n"
         "  --data-dir DIR and --content DIR may also stand before a command.\n";
}

// Returns true when a command was found and moved. {"--data-dir", "d", "save", "show"} becomes
// {"save", "--data-dir", "d", "show"}; the other arguments keep their order. On false, `args` is
// unchanged.
bool CommandFirst(std::vector<std::string>& args) {
  size_t word = 0;
  // Options are skipped in pairs with their values, so a folder named "save" is not taken for the
  // command. An option without a value stops the loop and then fails the word test.
  while (word + 1 < args.size() && (args[word] == "--data-dir" || args[word] == "--content"))
    word += 2;
  if (word >= args.size()) return false;
  const std::string& w = args[word];
  if (w != "save" && w != "json" && w != "nav" && w != "content") return false;
  // Rotating only the range up to and including the word moves it to the front and shifts the
  // skipped options back by one.
  std::rotate(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(word),
              args.begin() + static_cast<std::ptrdiff_t>(word) + 1);
  return true;
}

// On failure the result is empty and `error` says why; a request for help comes back the same way,
// with the text "help". When an option with a value is repeated the last one wins, except for
// --trace, which adds up.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--scene --check" names a scene
    // "--check". It moves `i` on, which keeps the loop from reading the value as an option.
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
      if (!ToDouble(v, s) || s < 0 || s > MAX_SECONDS) {
        error = "--seconds needs a number of seconds from 0 to " + std::to_string(MAX_SECONDS) +
                ", got '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ToInt(v, n) || n < 0 || n > MAX_FRAMES) {
        error = "--frames needs a whole number from 0 to " + std::to_string(MAX_FRAMES) +
                ", got '" + v + "'";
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
      // "1280x720" splits at index 4 into 1280 and 720. A second "x" makes the height fail, since
      // ToInt wants the whole string, and a capital "X" is not found.
      if (x == std::string::npos || !ToInt(v.substr(0, x), o.width) ||
          !ToInt(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 ||
          o.width > MAX_SIZE || o.height > MAX_SIZE) {
        error = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(MAX_SIZE) +
                ", got '" + v + "'";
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
      if (!EndsWithPng(o.screenshot)) {
        error = "--screenshot writes PNG pictures: the file name must end in .png, got '" +
                o.screenshot + "'";
        return std::nullopt;
      }
    } else if (a == "--at") {
      double s = 0;
      if (!value(v)) return std::nullopt;
      if (!ToDouble(v, s) || s < 0) {
        error = "--at needs a number of seconds, got '" + v + "'";
        return std::nullopt;
      }
      o.screenshotAt = s;
    } else if (a == "--quality") {
      long long q = 0;
      if (!value(v)) return std::nullopt;
      // The highest level is one less than the count: with 4 levels, 0 to 3 are accepted. The
      // value is checked as a long long, so the later cast to int cannot cut it.
      const int top = engine::QualitySettings::LevelCount() - 1;
      if (!ToInt(v, q) || q < 0 || q > top) {
        error = "--quality needs a level from 0 to " + std::to_string(top) + ", got '" + v + "'";
        return std::nullopt;
      }
      o.quality = static_cast<int>(q);
    } else if (int r = ParseAutoplayFlag(args, i, o, error); r != 0) {
      // A positive result means the option was handled and `i` already stands on its last
      // argument. Zero passes on to the branches below.
      if (r < 0) return std::nullopt;
    } else if (a == "--check") {
      // A checked run: see RunCheck.
      o.check = true;
    } else if (a == "--frame-times") {
      o.frameTimes = true;
    } else if (a == "--help" || a == "-h") {
      error = "help";
      return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Tested after the loop, so --at may come before --screenshot.
  if (o.screenshotAt && o.screenshot.empty()) {
    error = "--at needs --screenshot FILE.png (it says when to take the picture)";
    return std::nullopt;
  }
  return o;
}

// Returns 1 when the option was handled, 0 when it belongs to someone else and -1 with `error`
// set. `i` moves only when a value is taken.
int ParseAutoplayFlag(const std::vector<std::string>& args, size_t& i, RunOptions& o,
                      std::string& error) {
  const std::string& a = args[i];
  if (a == "--autoplay") {
    o.autoplay = true;
    return 1;
  }
  // Decided before a value is looked for, so an option not handled here leaves `i` and `error`
  // untouched.
  if (a != "--levels" && a != "--journal") return 0;
  if (i + 1 >= args.size()) {
    error = a + " needs a value";
    return -1;
  }
  const std::string& v = args[++i];
  if (a == "--journal") {
    o.journal = v;
    return 1;
  }
  // Zero is accepted. The number is written straight into `o`, which the caller discards on
  // failure.
  if (!ToInt(v, o.autoplayLevels) || o.autoplayLevels < 0) {
    error = "--levels needs a whole number, got '" + v + "'";
    return -1;
  }
  return 1;
}

}  // namespace app
