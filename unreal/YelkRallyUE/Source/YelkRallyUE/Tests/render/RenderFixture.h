// The pictures of the game data set: a world with the track actor, the
// environment and the lighting the game mode adds, seen through the
// stand-in's renderer. The data root is this repository (its generated data
// folder), the project folder a fresh temporary one; the pictures and their
// hashes are kept under the build folder (render_out/) for people to look
// at and for the compiler comparison of scripts/test.sh.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <gtest/gtest.h>
#include <string>

class AActor;
class UWorld;

namespace RenderTest
{
	// Where pictures and hash files go: <build>/render_out/<Name>.
	FString OutputPath(const FString& Name);
	// Writes the picture's hash into <build>/render_out/hashes/<Name>.txt;
	// scripts/test.sh compares that folder between the GCC and Clang trees.
	void RecordHash(const FString& Name, uint32 Hash);

	// The lighting a level without a directional light gets from the game
	// mode: a sun at pitch -48 and yaw 35 of intensity 8, a sky atmosphere, a
	// sky light of intensity 1 and a height fog.
	void SpawnDefaultLighting(UWorld& World);
	// The track actor and the environment of the track, spawned as the game
	// mode spawns them.
	void SpawnTrackAndEnvironment(UWorld& World, const FString& Track);

	// Colour classes a person would name.
	bool IsRoadGrey(const FColor& C);
	bool IsGrassGreen(const FColor& C);
	bool IsSkyBlue(const FColor& C);
	// The share of pixels in the rectangle that pass the test.
	double Share(const FYelkStandinImage& Image, int32 X0, int32 Y0, int32 X1, int32 Y1, bool (*Test)(const FColor&));
}

// Every test starts from a fresh stand-in in a fresh project folder.
class RenderTestBase : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	FString ProjectRoot;
};
