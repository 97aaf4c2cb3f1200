// The car description car_<id>.json and the meshes built from it that more
// than one car look shares (the car visual, the turntable preview, the bike
// and the trailer).
//
// car_<id>.json, a JSON object (missing numbers read as 0, texts as empty,
// flags as false; other keys are ignored):
//   "body"     library mesh of the body (required: without it no car shows)
//   "extra"    a second mesh appended to the body, without paint variants
//   "id"       car whose paint variants apply; else the text after the first
//              ":" of "body"
//   "forward"  three numbers, the model's forward axis in game axes; a
//              negative third one means the model faces backwards
//   "bike"     present for a motorbike (its own description)
//   "wheels"   per wheel: "name", "mesh", "pivot" (three numbers, game
//              units; fewer mean the origin), "radius", "front", and an
//              optional "hd" object ("mesh" of unit size, "radius", "width",
//              "rot" quarter turns, "pivot")
//   "paints"   the paint variants (YelkCarPaints.h)
//   "bbox"     minimum and maximum corner, game units
// Numbers that are not finite read as 0, so a damaged file cannot carry
// infinities into the geometry.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "GameData/YelkCatalogTypes.h"
#include "Track/YelkMeshBuffers.h"

struct FYelkMeshLibrary;

// Material class number to the geometry of that class.
using FYelkSectionMap = TMap<int32, FYelkMeshBuffers>;

namespace YelkCarJson
{
	// A finite number member, else 0.
	double Number(const FJsonObject& Object, const TCHAR* Key);
	// Three finite numbers of an array member; false (Out untouched) when the
	// array is missing or holds fewer than three entries.
	bool Vector3(const FJsonObject& Object, const TCHAR* Key, FVector& Out);
	// The object entries of an array member, in order; other entries are skipped.
	TArray<TSharedPtr<FJsonObject>> Objects(const FJsonObject& Object, const TCHAR* Key);
	// The "hd" object of a wheel entry, or null.
	const FJsonObject* HighDetail(const FJsonObject& Wheel);
	// Quarter turns of "rot", truncated toward zero, kept to 0..3.
	int32 QuarterTurns(const FJsonObject& HighDetailWheel);
	// The "forward" rule: exactly three numbers with a negative third face backwards.
	bool FacesBackwards(const FJsonObject& Description);
}

// The high-detail wheel of an "hd" object, appended into Out by class. With a
// wheel look whose design and finish the catalogue knows, the design's rim
// is built and its rim-class triangles take the finish's colour and class;
// otherwise (or when the design's mesh is missing) the "hd" mesh itself.
// False when neither mesh is in the library.
YELKRALLYUE_API bool BuildWheelMesh(const FYelkMeshLibrary& Library, const FJsonObject& HighDetailWheel,
	const FYelkWheelChoice* Choice, FYelkSectionMap& Out);
