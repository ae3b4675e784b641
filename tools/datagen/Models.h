// Models: one builder per model file under objects/. Sizes are world units at the scale
// the level loader places them (it scales only the rock, the arrow and the sky box).
#pragma once

#include "Mesh.h"

namespace Datagen {

Model BuildPalm();          // objects/palm/palmtree.obj: tall, curved, feathery fronds
Model BuildLowPolyPalm();   // objects/palm2/palm_tree_lowpoly.obj: faceted, leaning the other way
Model BuildFarPalm();       // objects/palm/palmtree_far.obj: the first palm's outline, far fewer triangles
Model BuildFarLowPolyPalm(); // objects/palm2/palm_tree_lowpoly_far.obj: the same for the second
Model BuildHelicopterBody();// objects/heli2/body.obj: nose along +z, tail boom to z ≈ −36
Model BuildMainRotor();     // objects/heli2/main_rotor.obj: centred on its hub, turns about y
Model BuildSideRotor();     // objects/heli2/side_rotor.obj: centred on its hub, turns about x
Model BuildArrow();         // objects/arrow/arrow.obj: points down, ~11 tall before the ×10 scale
Model BuildRock();          // objects/rock/rock.obj: a boulder about 3 across, scaled 6–25 by the game
Model BuildWood();          // objects/wood/wood.obj: bundle of logs along x, 90 × 5 × 20
Model BuildSkybox();        // objects/skybox/skybox.obj: inward cube −1..1, one dusk texture per face

} // namespace Datagen
