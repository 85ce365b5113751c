/*
 * Checks the choice between OpenGL and software drawing. An explicit wish is followed whatever the
 * machine offers; Auto picks OpenGL only with a GPU, a direct display and no forced software
 * rendering.
 */
#include "engine/RendererChoice.h"

#include <gtest/gtest.h>

using engine::RendererChoice;
using engine::RendererKind;

TEST(RendererChoice, AutoTakesGlOnlyWithHardwareBehindIt) {
  const struct {
    const char* name;
    RendererKind wanted;
    RendererChoice::Facts facts;
    RendererKind expect;
  } cases[] = {
      {"GPU and a direct display", RendererKind::Auto, {false, true, true}, RendererKind::OpenGL},
      {"no GPU device", RendererKind::Auto, {false, false, false}, RendererKind::Software},
      {"GPU, but a display without DRI (Xvfb)", RendererKind::Auto, {false, true, false}, RendererKind::Software},
      {"GL forced to software", RendererKind::Auto, {true, true, true}, RendererKind::Software},
      {"opengl asked for without a GPU", RendererKind::OpenGL, {false, false, false}, RendererKind::OpenGL},
      {"software asked for with a GPU", RendererKind::Software, {false, true, true}, RendererKind::Software},
  };
  for (const auto& c : cases) {
    const RendererChoice::Decision d = RendererChoice::Decide(c.wanted, c.facts);
    EXPECT_EQ(d.kind, c.expect) << c.name;
    // A reason is required even when the choice simply follows the wish.
    EXPECT_FALSE(d.reason.empty()) << c.name;
  }
}
