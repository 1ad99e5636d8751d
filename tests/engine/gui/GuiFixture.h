/*
 * Gives each GUI test the shared default font with its two faces and builds styles on it. A frame
 * still open when a test ends is closed here, so the next test can begin its own.
 */
#pragma once
// Loads the game's fonts from the content folder once for the GUI tests.

#include <gtest/gtest.h>

#include "engine/gui/FontLibrary.h"
#include "engine/gui/Gui.h"

namespace engine {

class GuiTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FontLibrary::Find(FontLibrary::DEFAULT_FONT)) FontLibrary::Load(BRANNOK_CONTENT_DIR);
    _font = FontLibrary::Default();
    ASSERT_NE(_font, nullptr);
    ASSERT_EQ(_font->FaceCount(), 2) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  }
  void TearDown() override {
    if (Gui::InFrame()) Gui::EndFrame();
  }

  GuiStyle Style(int size, GuiStyle::Alignment a = GuiStyle::Alignment::UPPER_LEFT) const {
    GuiStyle s;
    s.font = _font;
    s.fontSize = size;
    s.alignment = a;
    return s;
  }

  Font* _font = nullptr;
};

}  // namespace engine
