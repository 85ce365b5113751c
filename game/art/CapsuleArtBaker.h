#pragma once
// The capsule machine, its crank and the capsule, drawn from shapes (signed distances) into
// greyscale layers like the tile art: the renderers tint them, so one bake serves every rarity.
//   machine   body (base, cap, foot), its outline, the glass dome, a glint on the glass, the
//             capsules seen through the glass (shaded so one tint gives lighter and darker ones),
//             and the dark chute the capsule drops out of
//   crank     a knob with a bar across it and its outline; turns about the canvas centre
//   capsule   top and bottom halves, each with its outline, and a shine
// Every layer of a group shares its group's canvas and centre pivot, so the layers stack on one
// object. Sizes are in world units times pixelsPerUnit.
#include "game/art/Coverage.h"

namespace game {

struct MachineLayers {
  Coverage bodyFill, bodyOutline, glass, glint, balls, chute;
};
struct CrankLayers {
  Coverage fill, outline;
};
struct CapsuleLayers {
  Coverage top, bottom, topOutline, bottomOutline, shine;
};

class CapsuleArtBaker {
 public:
  // World size of each canvas (units); the screen lays the parts out in the same units.
  static constexpr float MachineWidth = 4.8f, MachineHeight = 6.6f;
  static constexpr float CrankSize = 1.7f;
  static constexpr float CapsuleSize = 1.6f;
  // Where the crank and the chute sit on the machine, from its centre.
  static constexpr float CrankY = -1.35f;
  static constexpr float ChuteY = -2.45f;

  static MachineLayers BakeMachine(float pixelsPerUnit);
  static CrankLayers BakeCrank(float pixelsPerUnit);
  static CapsuleLayers BakeCapsule(float pixelsPerUnit);
};

}  // namespace game
