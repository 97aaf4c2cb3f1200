// A hand-made generated data folder for the track tests: small meshes whose
// every triangle is known, and tracks that place them. It is written once
// per run into a temporary project (whose manifest.json makes it the
// generated data folder), because the mesh library, the element meshes and
// the layouts are built once per process.
#pragma once

#include "CoreMinimal.h"
#include "Track/YelkMeshBuffers.h"

#include <gtest/gtest.h>
#include <string>

namespace TrackFixture
{
	// The generated data folder of the run.
	FString DataDir();
	// Writes track_<Id>.json with the given JSON text into the folder.
	void WriteTrack(const FString& Id, const std::string& Json);
	// A mesh entry: one triangle per group of three corners (game units),
	// all with the normal and the sRGB colour given.
	std::string Triangles(const std::vector<double>& Corners, const double Normal[3], const double Colour[3]);

	// The colours the meshes use, 0..1.
	extern const double Road[3];
	extern const double White[3];
	extern const double Green[3];
	extern const double DarkGrey[3];
	extern const double Up[3];
}

// Resets the stand-in around each test; the data folder stays.
class TrackTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
};
