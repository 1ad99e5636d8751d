#pragma once
// CreditsContainer: one credits panel as content describes it: a background picture and the
// words drawn on it (separated by single spaces, one colour per word; a word without a colour
// is drawn white). The camera scenes lay the panels out and scroll them (CreditsEntry).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/TextureAsset.h"

namespace game {

struct CreditsContainer {
  std::shared_ptr<engine::TextureAsset> _bg;
  std::string _words;
  std::vector<engine::Color> _wordColors;

  const engine::Texture* Background() const { return _bg ? _bg->Get() : nullptr; }
};

}  // namespace game
