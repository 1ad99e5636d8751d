/*
 * Runs the command-line tools that show or remove the saved preferences and check a JSON file. The
 * two Run functions pick a command by its first word, and the helpers before them print a store as
 * standard JSON. Results and the question before a removal go to `out`, and usage and failures to
 * `err`. The streams are passed in, so nothing here is tied to the console.
 */
#include "game/persistence/SaveCommands.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "game/persistence/BrannokPlayerPrefsSaveToFile.h"
#include "game/persistence/JSON.h"
#include "game/persistence/ReadFile.h"

namespace game {
namespace fs = std::filesystem;

namespace {

constexpr const char* SAVE_USAGE = "usage: brannok save show [FILE] | brannok save reset [--yes]\n";
constexpr const char* JSON_USAGE =
    "usage: brannok json check FILE\n"
    "  checks FILE in the save codec's JSON dialect (one object; keys may be unquoted, commas\n"
    "  count as white space, '#' starts a comment; nothing but white space and comments after\n"
    "  the object) and prints it written back. Content files (scenes, templates, project.json)\n"
    "  are another dialect: check them with `brannok content check [DIR]`.\n";

// A standard JSON string: quote, backslash and control bytes escaped.
std::string Quoted(const std::string& s) {
  static const char* HEX = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
    // The unsigned copy is needed where char is signed: a byte from 0x80 up would be negative,
    // pass the `< 0x20` test and be escaped. This way UTF-8 text goes through unchanged.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out += HEX[b >> 4];
      out += HEX[b & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Shortest text that reads back to the same float; non-finite values as strings, since
// standard JSON has no numbers for them.
std::string FloatText(float v) {
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// `text` turns a value into JSON, so one template serves all three maps. The separator is written
// before each entry and becomes a comma after the first, so none trails; an empty map prints as
// `{}` on one line.
template <class Map, class Text>
void Section(std::ostream& out, const char* name, const Map& map, Text text, bool last) {
  out << "  \"" << name << "\": {";
  const char* sep = "\n";
  for (const auto& [key, value] : map) {
    out << sep << "    " << Quoted(key) << ": " << text(value);
    sep = ",\n";
  }
  out << (map.empty() ? "}" : "\n  }") << (last ? "\n" : ",\n");
}

void PrintStore(std::ostream& out, const PrefsData& data) {
  out << "{\n";
  // The first two sections pass false to get a comma after them; only the last one goes without,
  // as standard JSON demands.
  Section(
      out, "ints", data.ints, [](int32_t v) { return std::to_string(v); }, false);
  Section(out, "floats", data.floats, FloatText, false);
  Section(out, "strings", data.strings, Quoted, true);
  out << "}\n";
}

int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // args[0] is the word "show" itself, so two words are the most allowed: the command and one
  // file.
  if (args.size() > 2) {
    err << SAVE_USAGE;
    return 2;
  }
  const fs::path file =
      args.size() == 2 ? fs::path(args[1]) : BrannokPlayerPrefsSaveToFile::DefaultFile();
  const auto result = BrannokPlayerPrefsSaveToFile::Inspect(file);
  if (!result) {
    err << "No save file at " << file.string() << "\n";
    return 1;
  }
  // A file that exists but would not load is reported with its reason, and nothing is printed to
  // `out`.
  if (result->status != SaveFileFormat::Status::OK) {
    err << BrannokPlayerPrefsSaveToFile::DiscardMessage(*result) << "\n";
    return 1;
  }
  PrintStore(out, result->data);
  return 0;
}

int Reset(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
          std::ostream& err) {
  bool yes = false;
  for (size_t i = 1; i < args.size(); ++i) {
    // The words are all checked before the file is looked at, so a mistyped option never removes
    // anything.
    if (args[i] != "--yes") {
      err << SAVE_USAGE;
      return 2;
    }
    yes = true;
  }
  const fs::path file = BrannokPlayerPrefsSaveToFile::DefaultFile();
  std::error_code ec;
  // Having nothing to remove counts as success, so the command can be repeated.
  if (!fs::exists(file, ec)) {
    out << "No save file at " << file.string() << "\n";
    return 0;
  }
  if (!yes) {
    // Flushed because there is no line break, and the question has to be visible before getline
    // waits.
    out << "Remove the saved progress in " << file.string() << "? [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    // Anything but these three answers keeps the save. At the end of input `answer` stays empty,
    // so a run without a terminal declines too.
    if (answer != "y" && answer != "Y" && answer != "yes") {
      out << "Kept the save.\n";
      return 1;
    }
  }
  if (!fs::remove(file, ec) || ec) {
    err << "Could not remove " << file.string() << ": " << ec.message() << "\n";
    return 1;
  }
  out << "Removed " << file.string() << "\n";
  return 0;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  if (!args.empty() && args[0] == "show") return Show(args, out, err);
  if (!args.empty() && args[0] == "reset") return Reset(args, in, out, err);
  err << SAVE_USAGE;
  return 2;
}

int RunJsonCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 || args[0] != "check") {
    err << JSON_USAGE;
    return 2;
  }
  std::string error;
  const auto bytes = ReadWholeFile(args[1], error);
  if (!bytes) {
    err << "Cannot read JSON file: " << error << "\n";
    return 1;
  }
  // The strict form is used, so text after the object is reported here although the game's own
  // Decode would ignore it.
  const auto map = JSON::TryDecodeWhole(*bytes, error);
  if (!map) {
    err << args[1] << ": " << error << "\n";
    return 1;
  }
  // Encoded completely before printing, so `out` gets either the whole text or nothing.
  const auto text = JSON::TryEncode(*map, error);
  if (!text) {
    err << args[1] << ": " << error << "\n";
    return 1;
  }
  out << *text << "\n";
  return 0;
}

}  // namespace game
