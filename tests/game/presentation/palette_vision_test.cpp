#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/palette/Palette.h"

namespace game {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;
struct Lab {
  double L, a, b;
};

// Undoes the sRGB curve, because the matrices and the XYZ sums hold only for linear light.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Dichromat views (Machado, Oliveira and Fernandes 2009, full severity) in linear RGB, then CIELAB.
Lab Seen(const engine::Color& c, const Mat& m) {
  const double lin[3] = {Linear(static_cast<double>(c.r)), Linear(static_cast<double>(c.g)), Linear(static_cast<double>(c.b))};
  double s[3];
  for (size_t i = 0; i < 3; ++i) {
    s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  }
  const double X = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double Y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double Z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

TEST(PaletteVisionTest, NoTwoTileColoursOfAPaletteLookAlikeToColourBlindPlayers) {
  const std::array<std::pair<const char*, Mat>, 4> views = {{
      {"normal", Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", Mat{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia", Mat{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
      {"tritanopia", Mat{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
  }};
  constexpr double kMinimumDistance = 12;  // CIE76 units: clearly apart at a glance
  for (size_t p = 0; p < Palette::Builtin().size(); ++p) {
    const Palette& palette = Palette::Builtin()[p];
    for (const auto& [name, m] : views) {
      for (int i = 0; i < Palette::TileCycleLength; ++i) {
        // Starting after i compares each pair once and never a colour with itself, whose distance
        // would be 0.
        for (int j = i + 1; j < Palette::TileCycleLength; ++j) {
          const Lab a = Seen(palette.GetColor(i), m), b = Seen(palette.GetColor(j), m);
          const double d = std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
          EXPECT_GE(d, kMinimumDistance) << "palette " << p << ", " << name << ": tile colours " << i << " and " << j;
        }
      }
    }
  }
}

TEST(PaletteVisionTest, TheFourPalettesIncludeADarkAndAFlatOne) {
  int dark = 0, flat = 0;
  for (const Palette& p : Palette::Builtin()) {
    dark += p.isDarkMode;
    flat += p.flatShaded;
  }
  EXPECT_EQ(dark, 1);
  EXPECT_EQ(flat, 1);
}

}  // namespace
}  // namespace game
