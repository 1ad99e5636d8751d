#pragma once
// CreditsContainer: one credits panel as content describes it: a background picture and the
// words drawn on it (separated by single spaces, one colour per word). The panels are laid out
// and scrolled by the camera scenes; a placeholder record until the credits panels exist.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {
class Texture;
}

namespace game {

struct CreditsContainer {
  std::shared_ptr<engine::Texture> _bg;
  std::string _words;
  std::vector<engine::Color> _wordColors;
};

}  // namespace game
