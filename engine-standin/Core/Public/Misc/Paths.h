// FPaths: the project's folders and path-text helpers. Paths use "/".
//
// The project folder is, in this order: the one given to SetProjectDir, the
// environment variable YELK_PROJECT_DIR, the current working folder. The
// Saved folder and everything below it follow the project folder.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <initializer_list>

class FPaths
{
public:
	// Folders, each ending in "/".
	static FString ProjectDir();
	static FString ProjectContentDir();        // <project>/Content/
	static FString ProjectSavedDir();          // <project>/Saved/
	static FString ProjectConfigDir();         // <project>/Config/
	static FString ProjectLogDir();            // <project>/Saved/Logs/
	static FString ScreenShotDir();            // <project>/Saved/Screenshots/
	static FString GeneratedConfigDir();       // <project>/Saved/Config/
	static FString ProjectPersistentDownloadDir(); // <project>/Saved/PersistentDownloadDir/
	static FString ProjectUserDir();           // the project folder
	static FString LaunchDir();                // the working folder at start
	static FString RootDir();
	static FString EngineDir();

	// Stand-in only: the project folder for this process (empty: back to the
	// environment or the working folder).
	static void SetProjectDir(const FString& Dir);

	// Joins parts with one "/" between two parts unless the left part already
	// ends in "/" or "\"; empty parts are left out, so an empty left part
	// leaves the right one alone.
	template <typename... PathTypes>
	static FString Combine(const PathTypes&... Paths)
	{
		FString Result;
		(AppendPart(Result, FString(Paths)), ...);
		return Result;
	}

	static bool FileExists(const FString& Path);
	static bool DirectoryExists(const FString& Path);
	static bool IsRelative(const FString& Path);
	static bool IsDrive(const FString& Path);

	// The absolute form of Path, relative paths taken from the working folder;
	// "." and ".." parts are collapsed and backslashes become "/".
	static FString ConvertRelativePathToFull(const FString& Path);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& Path);
	// Removes "." parts and "a/.." pairs; false when a ".." would climb above
	// the start of a relative path or the root (Path is then left as it was).
	static bool CollapseRelativeDirectories(FString& Path);
	static void NormalizeFilename(FString& Path);
	static void NormalizeDirectoryName(FString& Path);
	static void RemoveDuplicateSlashes(FString& Path);
	// True when Path lies inside (or is) Directory, after both are made absolute.
	static bool IsUnderDirectory(const FString& Path, const FString& Directory);
	static bool MakePathRelativeTo(FString& Path, const TCHAR* RelativeTo);
	static bool IsSamePath(const FString& A, const FString& B);

	// Pieces of a path text.
	static FString GetCleanFilename(const FString& Path);               // "a/b.txt" -> "b.txt"
	static FString GetBaseFilename(const FString& Path, bool bRemovePath = true); // -> "b" (or "a/b")
	static FString GetExtension(const FString& Path, bool bIncludeDot = false);   // -> "txt"
	static FString GetPath(const FString& Path);                        // -> "a"
	static FString GetPathLeaf(const FString& Path);                    // "a/b/" -> "b"
	static FString ChangeExtension(const FString& Path, const FString& NewExtension);
	static FString SetExtension(const FString& Path, const FString& NewExtension);

private:
	static void AppendPart(FString& Result, const FString& Part);
};
