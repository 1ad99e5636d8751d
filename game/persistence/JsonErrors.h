#pragma once
// The errors of the JSON reader. A parse error names its line (1 + line feeds before the
// position) and column (the position minus that of the last line feed before it, or minus 0).

#include <cstddef>
#include <exception>
#include <span>
#include <string>

namespace game {

class ParseErrorExeption : public std::exception {
 public:
  ParseErrorExeption() : text("ParseErrorException!") {}
  ParseErrorExeption(std::span<const uint8_t> data, size_t position);
  const char* what() const noexcept override { return text.c_str(); }

  std::string text;
};

class ConsumeParseErrorExeption : public ParseErrorExeption {
 public:
  ConsumeParseErrorExeption(std::span<const uint8_t> data, size_t position,
                            const std::string& expected)
      : ParseErrorExeption(data, position) {
    text += "\nExpected: " + expected;
  }
};

}  // namespace game
