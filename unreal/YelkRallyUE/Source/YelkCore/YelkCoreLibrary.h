// UYelkCoreLibrary: static, script-callable helpers of the bridge module.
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

	// Internal steps of RepoDir, public for the module's tests:
	// the packaged data root (or "") found from the project's content folder,
	// extracting it first when the command line holds -YelkDataExtract ...
	static FString ResolvePackagedDataDir();
	// ... and what RepoDir returns once the packaged root is known.
	static FString RepoDirFrom(const FString& PackagedRoot);
};
