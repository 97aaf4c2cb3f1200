// Data roots for the bridge tests, and small helpers to start and drive races.
//
// FBridgeRoot makes a throw-away data root from the sample set the build
// writes into the repository's data/ folder (the tracks OKRUH, VELKA and
// PORUCHA, the cars ZUBR and SRNA, the opponent OPP1, the base image) and
// points YELK_REPO at it while it lives; tests add, break or remove files in
// it. FRepoRoot points YELK_REPO at the repository itself.
#pragma once

#include "YelkCoreLibrary.h"
#include "YelkSessionHolder.h"
#include "YelkSimulation.h"

#include "records/world.hpp"

#include "HAL/PlatformMisc.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace BridgeTest
{
	inline std::string SourceDir()
	{
		return YELK_SOURCE_DIR;
	}

	inline void SetRepo(const std::string& Root)
	{
		FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *FString(Root));
	}

	inline std::vector<uint8_t> ReadBytes(const std::string& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		return std::vector<uint8_t>((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	}

	inline void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes)
	{
		std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
		std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
		Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
	}

	inline void WriteText(const std::string& Path, const std::string& Text)
	{
		WriteBytes(Path, std::vector<uint8_t>(Text.begin(), Text.end()));
	}

	// The repository itself as the data root.
	class FRepoRoot
	{
	public:
		FRepoRoot() { SetRepo(SourceDir()); }
		~FRepoRoot() { SetRepo(std::string()); }
	};

	// A copy of the sample set in a temporary folder, the data root while it lives.
	class FBridgeRoot
	{
	public:
		FBridgeRoot()
		{
			char Pattern[] = "/tmp/yelk_bridge_XXXXXX";
			const char* Made = mkdtemp(Pattern);
			Root = Made ? Made : "/tmp/yelk_bridge_failed";
			WriteText(Path("cpp/include/rivlox/session.hpp"), "// marker of a development repository\n");
			for (const char* File : { "data/start/DEFAULT.mem", "data/tracks/OKRUH.TRK", "data/tracks/VELKA.TRK",
					 "data/tracks/PORUCHA.TRK", "data/cars/CARZUBR.RES", "data/cars/CARSRNA.RES", "data/opp/OPP1.RES" })
			{
				WriteBytes(Path(File), ReadBytes(SourceDir() + "/" + File));
			}
			SetRepo(Root);
		}
		~FBridgeRoot()
		{
			SetRepo(std::string());
			std::error_code Ignored;
			std::filesystem::remove_all(Root, Ignored);
		}
		FBridgeRoot(const FBridgeRoot&) = delete;
		FBridgeRoot& operator=(const FBridgeRoot&) = delete;

		std::string Path(const std::string& Relative) const { return Root + "/" + Relative; }
		FString FPath(const std::string& Relative) const { return FString(Path(Relative)); }
		const std::string& Dir() const { return Root; }
		void Remove(const std::string& Relative) const
		{
			std::error_code Ignored;
			std::filesystem::remove_all(Path(Relative), Ignored);
		}

	private:
		std::string Root;
	};

	// Options under which the car drives on the classic model in floating
	// point (the tyre model is not part of the core yet) at 200 Hz.
	inline const TCHAR* DrivingOptions()
	{
		return TEXT("{\"tm\":false}");
	}

	// A new simulation object; the tests own it and delete it themselves.
	struct FSim
	{
		UYelkSimulation* Sim = NewObject<UYelkSimulation>();
		~FSim()
		{
			Sim->ConditionalBeginDestroy();
			delete Sim;
		}
		UYelkSimulation* operator->() const { return Sim; }
		UYelkSimulation& operator*() const { return *Sim; }
	};

	inline void StartOrFail(UYelkSimulation& Sim, const TCHAR* Track = TEXT("OKRUH"), const TCHAR* Car = TEXT("ZUBR"),
		const TCHAR* Options = DrivingOptions())
	{
		FString Error;
		ASSERT_TRUE(Sim.StartTrack(Track, Car, false, Options, Error)) << Error.ToUtf8();
	}

	inline FYelkInput Throttle()
	{
		FYelkInput Input;
		Input.bThrottle = true;
		return Input;
	}

	inline rivlox::Session& SessionOf(UYelkSimulation& Sim)
	{
		return Sim.Holder->Session;
	}

	inline rivlox::World& WorldOf(UYelkSimulation& Sim)
	{
		return *Sim.Holder->Session.world;
	}
}
