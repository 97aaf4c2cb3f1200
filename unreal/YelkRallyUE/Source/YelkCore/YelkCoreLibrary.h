// UYelkCoreLibrary: static, script-callable helpers of the bridge module:
// the coordinate conversions between game and engine space, the data folders
// and the reference-replay check.
//
// Game space is Y-up in game units (64 classic units, 5 per foot); engine
// space is Z-up in engine units (game units x 5).
//
// The data folders: every file the game reads besides its own user files
// comes from the data root (RepoDir) or from the generated data folder
// (GeneratedDataDir). Readers join their relative paths to one of them with
// FPaths::Combine, so an empty data root turns every path into a relative one.
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "YelkCoreLibrary.generated.h"

DECLARE_LOG_CATEGORY_EXTERN(LogYelkCore, Log, All);

UCLASS()
class YELKCORE_API UYelkCoreLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// The version of the bridge interface: always 1.
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static int32 CoreVersion();

	// The data root: the packaged data (in place, or its extracted copy with
	// -YelkDataExtract), resolved once per process; else the development
	// repository named by YELK_REPO (read on every call, accepted when it holds
	// cpp/include/rivlox/session.hpp, returned unchanged); else "".
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static FString RepoDir();

	// <project>/Generated/YelkData when its manifest.json exists, else the
	// data root's unreal/YelkRallyUE/Generated/YelkData (not tested). Never empty.
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static FString GeneratedDataDir();

	// A game position in engine units: (5x, -5z, 5y).
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static FVector GameToUE(const FVector& P);
	// An engine position in game units: (0.2x, 0.2z, -0.2y).
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static FVector UEToGame(const FVector& P);
	// A game direction in engine axes, not normalised: (x, -z, y).
	UFUNCTION(BlueprintPure, Category = "Yelk")
	static FVector GameDirToUE(const FVector& D);

	// Plays every reference replay data/replays/YKREF_*.ref.json (with its
	// .RPL and .RPX) through fresh sessions, in name order ignoring letter
	// case, and compares the state hash after every frame and the end hash
	// with the reference. Report gets one line per reference and a final
	// count. True when at least one reference ran and all of them matched.
	// Snapshot references of the track TEST share one base session started
	// from data/start/TEST.mem; without it nothing runs.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	static bool RunReferenceReplays(FString& Report);
	// The race-mode settings JSON a replay extension (.RPX) was recorded
	// with; "" when the file cannot be read.
	UFUNCTION(BlueprintCallable, Category = "Yelk")
	static FString ReadRpxOptions(const FString& RpxPath);

	// Internal steps of RepoDir, public for the module's tests:
	// the packaged data root (or "") found from the project's content folder,
	// extracting it first when the command line holds -YelkDataExtract ...
	static FString ResolvePackagedDataDir();
	// ... and what RepoDir returns once the packaged root is known.
	static FString RepoDirFrom(const FString& PackagedRoot);
};
