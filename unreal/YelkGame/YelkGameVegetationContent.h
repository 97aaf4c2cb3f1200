// The vegetation assets of the headless game: the 28 tree meshes, the tuft
// mesh and the three materials under "/Game/Yelk/Vegetation/", made as
// low-poly vertex-coloured meshes (brown trunks, green crowns) and registered
// with the stand-in's asset loader, as a packaged game would ship them.
#pragma once

// Registers the assets (again after a stand-in reset); the same objects are
// made every time, so pictures do not depend on how often it runs.
void YelkRegisterVegetationContent();
