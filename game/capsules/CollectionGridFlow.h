#pragma once
// Lets the collection's grid take more columns where the page has the width for them: on a short
// wide window the page is fitted to the height, and seven columns of ten rows drew cells of 25
// pixels in a middle strip; fourteen columns of five rows there draw them twice as large. Late,
// after the page's frame is fitted, so the room is read in the page's own units.
#include "sdk/enginehelpers/aspectratio/AspectRatioFitting.h"

namespace game {

class CollectionDisplay;

class CollectionGridFlow : public QIV::EngineHelpers::AspectRatioFitting {
 public:
  CollectionGridFlow() { lateUpdate = true; }
  CollectionDisplay* display = nullptr;
  float roomHeight = 0;    // in the page's units, below the count and above Close
  float widthShare = 0.9f;  // of the window's width the grid may span

  void UpdateAspectRatio(bool isTablet) override;
};

}  // namespace game
