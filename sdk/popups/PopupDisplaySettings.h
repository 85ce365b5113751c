#pragma once
// How popups look. Sizes are in the popup canvas's units: the canvas is 800 units across a
// portrait screen and at least 1200 units tall on a wide one, so a dialog keeps a phone's
// proportions on a landscape window.
#include "engine/Fonts.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace QIV::Popups {

struct PopupDisplaySettings {
  engine::Vec2 PopupMaxSize{680, 1500};  // maximum width and height
  float XPadding = 40, YPadding = 60, InfoYPadding = 40;
  engine::Sprite BackgroundSprite;  // no texture: the display's rounded panel
  engine::Sprite ButtonSprite;
  engine::FontId DefaultFont = 0;  // 0: the engine's default
  engine::Color DefaultFontColor = engine::Color::FromHex(0x2E2A33);
  engine::Color DefaultButtonFontColor = engine::Color::White();
  engine::Vec2 TitleFontSize{34, 54};  // auto-size range: the title shrinks to fit its box
  float TitleBoxHeight = 70, TitlePadding = 24;
  float DescriptionFontSizeMult = 0.62f;
  float DescriptionXPadding = 36, DescriptionYPadding = 28;
  engine::FontId OverrideDescriptionFont = 0;  // 0: DefaultFont
  float InputFieldYHeight = 72;
  engine::Vec2 InputFieldYPadding{8, 100};  // before; after (covers the field's normal height)
  float DividerXPadding = 30, DividerYHeight = 3, DividerYPadding = 16;
  float ButtonMaxXSize = 560, ButtonYSize = 80;
  engine::Vec2 ButtonPadding{36, 16};  // horizontal margin, vertical gap
  float HorizontalButtonPadding = 16;
  // Colours of the pieces the sprites do not carry.
  engine::Color BackgroundColor = engine::Color::FromHex(0xFFFBF4);
  engine::Color ButtonColor = engine::Color::FromHex(0x3F7AD9);
  engine::Color DividerColor = engine::Color::FromHex(0xD9D2C7);
  engine::Color InputFieldColor = engine::Color::FromHex(0xEFE9DF);
};

}  // namespace QIV::Popups
