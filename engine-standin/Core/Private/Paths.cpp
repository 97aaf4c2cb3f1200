/*
 * Works out the project's directories and edits, compares and tests path strings. The project root
 * comes from an explicit override, then from the environment, then from the directory the process
 * was in when first asked; the content, saved and config folders are built on top of it.
 * Comparisons first turn both paths into full, collapsed forms with forward slashes, so they work
 * on text and don't resolve links. Only the existence tests query the file system about a given
 * path.
 */
#include "Misc/Paths.h"
#include "HAL/PlatformMisc.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{
	std::mutex& ProjectLock()
	{
		static std::mutex Lock;
		return Lock;
	}

	FString& ProjectOverride()
	{
		static FString Override;
		return Override;
	}

	FString WithSlash(FString Dir)
	{
		Dir.ReplaceCharInline('\\', '/');
		// An empty string stays empty; adding a slash would turn it into the root directory.
		if (!Dir.IsEmpty() && !Dir.EndsWith(TEXT("/")))
		{
			Dir.AppendChar('/');
		}
		return Dir;
	}

	std::filesystem::path ToPath(const FString& Path)
	{
		return std::filesystem::path(Path.ToUtf8());
	}

	FString CurrentDir()
	{
		std::error_code Error;
		const std::filesystem::path Dir = std::filesystem::current_path(Error);
		// If the working directory can't be read, the root stands in for it, so callers still get
		// an absolute path.
		return Error ? FString(TEXT("/")) : FString(Dir.generic_string());
	}

	FString LaunchDirValue()
	{
		// The static fixes this value on the first call, so a later change of working directory
		// doesn't move the project. ConvertRelativePathToFull calls CurrentDir directly and does
		// follow such a change.
		static const FString Dir = WithSlash(CurrentDir());
		return Dir;
	}

	int32 FindExtensionDot(const FString& Path)
	{
		int32 Dot = INDEX_NONE;
		if (!Path.FindLastChar('.', Dot))
		{
			return INDEX_NONE;
		}
		int32 Slash = INDEX_NONE;
		Path.FindLastChar('/', Slash);
		int32 BackSlash = INDEX_NONE;
		Path.FindLastChar('\\', BackSlash);
		// A dot counts only after the last separator: in "a.b/c" the dot at 1 lies before the
		// slash at 3, so there is no extension. A missing separator is INDEX_NONE, below any valid
		// index, so it never rules a dot out.
		return Dot > Slash && Dot > BackSlash ? Dot : INDEX_NONE;
	}
}

FString FPaths::ProjectDir()
{
	{
		// The inner scope releases the lock before the environment is read.
		std::lock_guard<std::mutex> Guard(ProjectLock());
		if (!ProjectOverride().IsEmpty())
		{
			return WithSlash(ProjectOverride());
		}
	}
	const FString FromEnvironment = FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_PROJECT_DIR"));
	return FromEnvironment.IsEmpty() ? LaunchDirValue() : WithSlash(FromEnvironment);
}

void FPaths::SetProjectDir(const FString& Dir)
{
	std::lock_guard<std::mutex> Guard(ProjectLock());
	// Stored as given, because ProjectDir adds the slash on each read. An empty string removes the
	// override.
	ProjectOverride() = Dir;
}

// These joins need no separator of their own because ProjectDir ends in a slash, and each folder
// name here keeps that true for the next join.
FString FPaths::ProjectContentDir() { return ProjectDir() + TEXT("Content/"); }
FString FPaths::ProjectSavedDir() { return ProjectDir() + TEXT("Saved/"); }
FString FPaths::ProjectConfigDir() { return ProjectDir() + TEXT("Config/"); }
FString FPaths::ProjectLogDir() { return ProjectSavedDir() + TEXT("Logs/"); }
FString FPaths::ScreenShotDir() { return ProjectSavedDir() + TEXT("Screenshots/"); }
FString FPaths::GeneratedConfigDir() { return ProjectSavedDir() + TEXT("Config/"); }
FString FPaths::ProjectPersistentDownloadDir() { return ProjectSavedDir() + TEXT("PersistentDownloadDir/"); }
FString FPaths::ProjectUserDir() { return ProjectDir(); }
FString FPaths::LaunchDir() { return LaunchDirValue(); }
FString FPaths::RootDir() { return FString(TEXT("/")); }
FString FPaths::EngineDir() { return ProjectDir() + TEXT("Engine/"); }

void FPaths::AppendPart(FString& Result, const FString& Part)
{
	if (Part.IsEmpty())
	{
		return;
	}
	// Either kind of slash at the end counts as a separator, and an empty Result gets none, so a
	// relative first part stays relative.
	if (!Result.IsEmpty() && !Result.EndsWith(TEXT("/")) && !Result.EndsWith(TEXT("\\")))
	{
		Result.AppendChar('/');
	}
	Result += Part;
}

bool FPaths::FileExists(const FString& Path)
{
	std::error_code Error;
	// The error_code overload reports failures such as denied access as false instead of throwing.
	return !Path.IsEmpty() && std::filesystem::is_regular_file(ToPath(Path), Error);
}

bool FPaths::DirectoryExists(const FString& Path)
{
	std::error_code Error;
	return !Path.IsEmpty() && std::filesystem::is_directory(ToPath(Path), Error);
}

bool FPaths::IsDrive(const FString& Path)
{
	// Accepts a bare drive such as "C:" or "C:/" and nothing longer, so "C:/Game" is not a drive.
	return Path.Len() >= 2 && FChar::IsAlpha(Path[0]) && Path[1] == ':' &&
		(Path.Len() == 2 || (Path.Len() == 3 && (Path[2] == '/' || Path[2] == '\\')));
}

bool FPaths::IsRelative(const FString& Path)
{
	if (Path.IsEmpty())
	{
		return true;
	}
	const bool bRooted = Path[0] == '/' || Path[0] == '\\';
	const bool bDrive = Path.Len() >= 2 && FChar::IsAlpha(Path[0]) && Path[1] == ':';
	return !bRooted && !bDrive;
}

void FPaths::NormalizeFilename(FString& Path)
{
	Path.ReplaceCharInline('\\', '/');
}

void FPaths::NormalizeDirectoryName(FString& Path)
{
	NormalizeFilename(Path);
	// Trailing slashes go one at a time, but "/" and "C:/" keep theirs, since without it they
	// would no longer name a root.
	while (Path.Len() > 1 && Path.EndsWith(TEXT("/")) && !(Path.Len() == 3 && Path[1] == ':'))
	{
		Path.LeftChopInline(1);
	}
}

void FPaths::RemoveDuplicateSlashes(FString& Path)
{
	// One pass can leave new pairs behind: "////" becomes "//" and then "/", so it repeats until
	// nothing is replaced.
	while (Path.ReplaceInline(TEXT("//"), TEXT("/"), ESearchCase::CaseSensitive) > 0)
	{
	}
}

bool FPaths::CollapseRelativeDirectories(FString& Path)
{
	FString Text = Path;
	NormalizeFilename(Text);
	// Splitting drops the outer slashes, so both are noted here and put back after the join. The
	// length test keeps a lone "/" from counting as trailing too.
	const bool bRooted = Text.StartsWith(TEXT("/"));
	const bool bTrailing = Text.EndsWith(TEXT("/")) && Text.Len() > 1;
	TArray<FString> Parts;
	Text.ParseIntoArray(Parts, TEXT("/"), true);
	TArray<FString> Kept;
	for (const FString& Part : Parts)
	{
		if (Part.Equals(TEXT(".")))
		{
			continue;
		}
		if (Part.Equals(TEXT("..")))
		{
			// There is nothing left to climb out of, or only a drive. "a/../../b" fails at the
			// second "..", and Path keeps its old text because the work is done on a copy.
			if (Kept.IsEmpty() || Kept.Last().Equals(TEXT("..")) || (Kept.Num() == 1 && Kept[0].EndsWith(TEXT(":"))))
			{
				return false;
			}
			Kept.Pop();
			continue;
		}
		Kept.Add(Part);
	}
	FString Result = bRooted ? FString(TEXT("/")) : FString();
	Result += FString::Join(Kept, TEXT("/"));
	// When everything cancels out, as in "a/../", no slash is added, since that would turn an
	// empty relative path into the root.
	if (bTrailing && !Kept.IsEmpty())
	{
		Result.AppendChar('/');
	}
	Path = Result;
	return true;
}

FString FPaths::ConvertRelativePathToFull(const FString& Path)
{
	return ConvertRelativePathToFull(CurrentDir(), Path);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& Path)
{
	FString Full = Path;
	NormalizeFilename(Full);
	if (IsRelative(Full))
	{
		Full = Combine(BasePath, Full);
		NormalizeFilename(Full);
	}
	RemoveDuplicateSlashes(Full);
	FString Collapsed = Full;
	// A path that climbs above its root, such as "/../x", can't be collapsed and is returned with
	// its dots.
	if (CollapseRelativeDirectories(Collapsed))
	{
		Full = Collapsed;
	}
	return Full;
}

bool FPaths::IsUnderDirectory(const FString& Path, const FString& Directory)
{
	FString FullPath = ConvertRelativePathToFull(Path);
	FString FullDir = ConvertRelativePathToFull(Directory);
	NormalizeDirectoryName(FullPath);
	NormalizeDirectoryName(FullDir);
	if (FullDir.IsEmpty())
	{
		return false;
	}
	// A directory counts as being under itself.
	if (FullPath.Equals(FullDir))
	{
		return true;
	}
	// The slash makes the match end at a whole folder name, so "/a/bc" is not under "/a/b". The
	// root already ends in one, and a second would match nothing.
	const FString Prefix = FullDir.EndsWith(TEXT("/")) ? FullDir : FullDir + TEXT("/");
	return FullPath.StartsWith(Prefix, ESearchCase::CaseSensitive);
}

bool FPaths::IsSamePath(const FString& A, const FString& B)
{
	FString FullA = ConvertRelativePathToFull(A);
	FString FullB = ConvertRelativePathToFull(B);
	NormalizeDirectoryName(FullA);
	NormalizeDirectoryName(FullB);
	return FullA.Equals(FullB);
}

bool FPaths::MakePathRelativeTo(FString& Path, const TCHAR* RelativeTo)
{
	std::error_code Error;
	// RelativeTo is taken as a file, and its folder is the base: from "/p/a/f.txt", the path
	// "/p/b/x" becomes "../b/x". To measure from a folder itself, pass it with a trailing slash.
	const std::filesystem::path Base = ToPath(ConvertRelativePathToFull(GetPath(FString(RelativeTo)) + TEXT("/")));
	const std::filesystem::path Target = ToPath(ConvertRelativePathToFull(Path));
	const std::filesystem::path Relative = Target.lexically_relative(Base);
	// Empty means no relative form exists, for example between different drives; Path is then
	// unchanged.
	if (Relative.empty())
	{
		return false;
	}
	Path = FString(Relative.generic_string());
	return true;
}

FString FPaths::GetCleanFilename(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	Path.FindLastChar('/', Slash);
	int32 BackSlash = INDEX_NONE;
	Path.FindLastChar('\\', BackSlash);
	// The later of the two separators wins, so mixed slashes work.
	const int32 Cut = Slash > BackSlash ? Slash : BackSlash;
	return Cut == INDEX_NONE ? Path : Path.RightChop(Cut + 1);
}

FString FPaths::GetBaseFilename(const FString& Path, bool bRemovePath)
{
	FString Name = bRemovePath ? GetCleanFilename(Path) : Path;
	const int32 Dot = FindExtensionDot(Name);
	// Only the last extension goes: "a/b.tar.gz" gives "b.tar", or "a/b.tar" when the path is
	// kept.
	return Dot == INDEX_NONE ? Name : Name.Left(Dot);
}

FString FPaths::GetExtension(const FString& Path, bool bIncludeDot)
{
	const FString Name = GetCleanFilename(Path);
	const int32 Dot = FindExtensionDot(Name);
	if (Dot == INDEX_NONE)
	{
		return FString();
	}
	// "b.tar.gz" gives "gz", or ".gz" with the dot.
	return Name.RightChop(bIncludeDot ? Dot : Dot + 1);
}

FString FPaths::GetPath(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	Path.FindLastChar('/', Slash);
	int32 BackSlash = INDEX_NONE;
	Path.FindLastChar('\\', BackSlash);
	const int32 Cut = Slash > BackSlash ? Slash : BackSlash;
	// The separator itself is dropped: "a/b.txt" gives "a", and "a/b/" gives "a/b".
	return Cut == INDEX_NONE ? FString() : Path.Left(Cut);
}

FString FPaths::GetPathLeaf(const FString& Path)
{
	FString Trimmed = Path;
	// Trimming first makes "a/b/" yield "b", where GetCleanFilename alone would yield an empty
	// string.
	NormalizeDirectoryName(Trimmed);
	return GetCleanFilename(Trimmed);
}

FString FPaths::ChangeExtension(const FString& Path, const FString& NewExtension)
{
	const int32 Dot = FindExtensionDot(Path);
	// This is the difference from SetExtension: "a/b" stays as it is here but becomes "a/b.txt"
	// there.
	if (Dot == INDEX_NONE)
	{
		return Path;
	}
	return SetExtension(Path, NewExtension);
}

FString FPaths::SetExtension(const FString& Path, const FString& NewExtension)
{
	const int32 Dot = FindExtensionDot(Path);
	const FString Stem = Dot == INDEX_NONE ? Path : Path.Left(Dot);
	if (NewExtension.IsEmpty())
	{
		return Stem;
	}
	// "txt" and ".txt" give the same result, and an empty extension has already returned the bare
	// stem without a dot.
	return NewExtension.StartsWith(TEXT(".")) ? Stem + NewExtension : Stem + TEXT(".") + NewExtension;
}
