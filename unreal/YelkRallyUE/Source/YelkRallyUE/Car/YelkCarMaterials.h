// The car materials: every triangle of a library mesh carries a material
// class ("m"), and classes 0..10 name the car materials under
// /Game/Yelk/Car/. A class whose asset does not load falls back to the car
// paint material (paint, glass, chrome, aluminium) or to the vertex-colour
// material; any other class number is drawn as class 0. The car body and
// wheels, the bike parts and the trailer share them.
//
// Each class is loaded once and remembered through a weak reference for the
// process; it is loaded again only when that reference has lapsed. Game
// thread only.
#pragma once

#include "CoreMinimal.h"

class UMaterialInterface;

// The material of the class (never null).
YELKRALLYUE_API UMaterialInterface* GetCarMaterial(int32 MaterialClass);
// The web look's single material of quality level 0 (never null).
YELKRALLYUE_API UMaterialInterface* GetCarWebMaterial();
// The class-0 table entry for numbers outside 0..10.
YELKRALLYUE_API int32 CarMaterialTableClass(int32 MaterialClass);
