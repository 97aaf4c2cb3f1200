// Small car meshes whose every triangle is known, in a mesh library made
// from text, and a world with an actor to own the components built from
// them. Every test starts from a fresh stand-in.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "../Common/YelkProcessReset.h"
#include "Track/YelkMeshLibrary.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CarFixture
{
	// A mesh of one small triangle per entry of Classes, each of that
	// material class, side by side along x; colour mid grey.
	inline std::string Mesh(const std::vector<int>& Classes)
	{
		std::string V, N, C, M;
		for (size_t T = 0; T < Classes.size(); ++T)
		{
			const double X = double(T);
			const double Corners[9] = { X, 0, 0, X + 1, 0, 0, X, 1, 0 };
			for (int K = 0; K < 9; ++K)
			{
				const char* Comma = (T == 0 && K == 0) ? "" : ",";
				V += Comma + std::to_string(Corners[K]);
				N += Comma + std::string(K % 3 == 2 ? "1" : "0");
				C += Comma + std::string("0.5");
			}
			M += (T == 0 ? "" : ",") + std::to_string(Classes[T]);
		}
		return "{\"v\":[" + V + "],\"n\":[" + N + "],\"c\":[" + C + "],\"m\":[" + M + "]}";
	}

	inline TSharedPtr<FYelkMeshLibrary> Library(const std::string& Meshes)
	{
		FString Error;
		TSharedPtr<FYelkMeshLibrary> Made =
			FYelkMeshLibrary::FromText(FString(("{\"meshes\":{" + Meshes + "}}").c_str()), TEXT("/nowhere"), Error);
		EXPECT_TRUE(Made.IsValid()) << Error.ToUtf8();
		return Made;
	}

	inline TSharedPtr<FJsonObject> Json(const std::string& Text)
	{
		TSharedPtr<FJsonObject> Object;
		EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Text.c_str())), Object)) << Text;
		return Object;
	}
}

class CarTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		YelkResetProcessForTests();
		World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("CarWorld"));
		Owner = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	}
	void TearDown() override { YelkResetProcessForTests(); }

	UWorld* World = nullptr;
	AActor* Owner = nullptr;
};
