/*
 * Implements file access over std::filesystem and C stdio. Contents pass through two archive
 * classes that own a FILE handle and collect failures in bError, which Close reports. Opening for
 * writing consults FYelkWritableFile before any folder is made and again for the open itself.
 * Filesystem calls that touch the disk take an error_code, so their failures come back as return
 * values instead of exceptions. Listings are sorted before they are handed out, because directory
 * iteration has no defined order.
 */
#include "HAL/FileManager.h"
#include "HAL/YelkWritableFile.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
	// A null path becomes an empty one, since a path cannot be built from a null pointer.
	fs::path ToPath(const TCHAR* Path)
	{
		return fs::path(FTCHARToUTF8(Path ? Path : TEXT("")).Get());
	}

	FString FromPath(const fs::path& Path)
	{
		return FString(Path.generic_string());
	}

	// Owns the handle and closes it on destruction. Size is what was measured at open time and
	// does not follow later changes of the file.
	class FFileReaderArchive final : public FArchive
	{
	public:
		FFileReaderArchive(std::FILE* InFile, int64 InSize) : File(InFile), Size(InSize) { bLoading = true; }
		~FFileReaderArchive() override { Close(); }

		void Serialize(void* Data, int64 Length) override
		{
			if (Length <= 0)
			{
				return;
			}
			const size_t Read = File ? std::fread(Data, 1, static_cast<size_t>(Length), File) : 0;
			if (Read != static_cast<size_t>(Length))
			{
				// A short read zero-fills the rest, so the caller never gets uninitialised bytes.
				// Asking for 8 bytes with 5 left stores 5, zeroes 3 and moves Position by 5.
				std::fill(static_cast<uint8*>(Data) + Read, static_cast<uint8*>(Data) + Length, uint8(0));
				bError = true;
			}
			Position += static_cast<int64>(Read);
		}
		int64 Tell() override { return Position; }
		int64 TotalSize() override { return Size; }
		void Seek(int64 NewPosition) override
		{
			if (!File || std::fseek(File, static_cast<long>(NewPosition), SEEK_SET) != 0)
			{
				bError = true;
				return;
			}
			Position = NewPosition;
		}
		// Clearing the handle makes repeated calls harmless: an explicit Close followed by the
		// destructor closes the file once. An earlier read or seek error keeps the result false.
		bool Close() override
		{
			if (File)
			{
				std::fclose(File);
				File = nullptr;
			}
			return !bError;
		}

	private:
		std::FILE* File;
		int64 Size;
		int64 Position = 0;
	};

	// Owns its handle like the reader. Position counts the bytes accepted by this archive, so when
	// appending, Tell and TotalSize start at 0 and not at the file's old length.
	class FFileWriterArchive final : public FArchive
	{
	public:
		explicit FFileWriterArchive(std::FILE* InFile) : File(InFile) { bLoading = false; }
		~FFileWriterArchive() override { Close(); }

		void Serialize(void* Data, int64 Length) override
		{
			if (Length <= 0)
			{
				return;
			}
			if (!File || std::fwrite(Data, 1, static_cast<size_t>(Length), File) != static_cast<size_t>(Length))
			{
				bError = true;
				return;
			}
			Position += Length;
		}
		int64 Tell() override { return Position; }
		int64 TotalSize() override { return Position; }
		void Flush() override
		{
			if (File && std::fflush(File) != 0)
			{
				bError = true;
			}
		}
		// Closing reports whether every byte reached the file.
		bool Close() override
		{
			if (File)
			{
				// Buffered bytes may reach the disk only during fclose, so a full disk can first
				// show up here.
				if (std::fclose(File) != 0)
				{
					bError = true;
				}
				File = nullptr;
			}
			return !bError;
		}

	private:
		std::FILE* File;
		int64 Position = 0;
	};

	// Wildcard match of "*" and "?", ignoring ASCII case as the engine's
	// Windows file layer does.
	bool WildcardMatch(const TCHAR* Pattern, const TCHAR* Name)
	{
		// An exhausted pattern needs an exhausted name, so a match always covers the whole name
		// and not just its beginning.
		if (*Pattern == 0)
		{
			return *Name == 0;
		}
		if (*Pattern == '*')
		{
			// A star tries every length, beginning with none. For "*.txt" against "a.txt" the
			// remaining ".txt" fails at "a" and matches one step later. The terminator is tried as
			// well, which lets a trailing star match. Each further star nests another such search.
			for (const TCHAR* Rest = Name;; ++Rest)
			{
				if (WildcardMatch(Pattern + 1, Rest))
				{
					return true;
				}
				if (*Rest == 0)
				{
					return false;
				}
			}
		}
		if (*Name == 0)
		{
			return false;
		}
		if (*Pattern == '?' || FChar::ToLower(*Pattern) == FChar::ToLower(*Name))
		{
			return WildcardMatch(Pattern + 1, Name + 1);
		}
		return false;
	}

	// Orders without regard to case, then lets case break ties, so that "a.txt" and "A.txt" have a
	// fixed order however the directory lists them.
	void SortNames(TArray<FString>& Names)
	{
		Names.StableSort([](const FString& A, const FString& B) {
			const int32 Folded = A.Compare(B, ESearchCase::IgnoreCase);
			return Folded != 0 ? Folded < 0 : A.Compare(B, ESearchCase::CaseSensitive) < 0;
		});
	}
}

IFileManager& IFileManager::Get()
{
	static IFileManager Instance;
	return Instance;
}

// The caller owns the returned archive. Null means that the path is no regular file, or that
// measuring or opening it failed.
FArchive* IFileManager::CreateFileReader(const TCHAR* Filename, uint32 ReadFlags)
{
	std::error_code Error;
	const fs::path Path = ToPath(Filename);
	if (!fs::is_regular_file(Path, Error))
	{
		return nullptr;
	}
	const uintmax_t Size = fs::file_size(Path, Error);
	if (Error)
	{
		return nullptr;
	}
	std::FILE* File = std::fopen(Path.c_str(), "rb");
	if (!File)
	{
		return nullptr;
	}
	return new FFileReaderArchive(File, static_cast<int64>(Size));
}

// The order of steps matters: the refusals come before folders are created or permissions changed,
// so a path turned down by the first checks leaves the disk as it was. The caller owns the
// returned archive.
FArchive* IFileManager::CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags)
{
	std::error_code Error;
	const fs::path Path = ToPath(Filename);
	if (Path.empty())
	{
		return nullptr;
	}
	if ((WriteFlags & FILEWRITE_NoReplaceExisting) && fs::exists(Path, Error))
	{
		return nullptr;
	}
	// No folder is made on a way that leads out of Saved.
	FString Refused;
	if (!FYelkWritableFile::ResolvesInsideSaved(Filename, Refused))
	{
		UE_LOG(LogCore, Warning, TEXT("%s"), *Refused);
		return nullptr;
	}
	if (Path.has_parent_path())
	{
		fs::create_directories(Path.parent_path(), Error);
	}
	// Write permission has to be restored before the open, which would otherwise fail on a
	// read-only file.
	if ((WriteFlags & FILEWRITE_EvenIfReadOnly) && fs::exists(Path, Error))
	{
		SetReadOnly(Filename, false);
	}
	std::FILE* File = FYelkWritableFile::Open(Filename, (WriteFlags & FILEWRITE_Append) != 0, Refused);
	if (!File)
	{
		UE_LOG(LogCore, Warning, TEXT("%s"), *Refused);
		return nullptr;
	}
	return new FFileWriterArchive(File);
}

bool IFileManager::FileExists(const TCHAR* Filename)
{
	std::error_code Error;
	return fs::is_regular_file(ToPath(Filename), Error);
}

bool IFileManager::DirectoryExists(const TCHAR* Directory)
{
	std::error_code Error;
	return fs::is_directory(ToPath(Directory), Error);
}

// Returns -1 for a missing file, a folder or a failed query, so that 0 can mean an existing empty
// file.
int64 IFileManager::FileSize(const TCHAR* Filename)
{
	std::error_code Error;
	const fs::path Path = ToPath(Filename);
	if (!fs::is_regular_file(Path, Error))
	{
		return -1;
	}
	const uintmax_t Size = fs::file_size(Path, Error);
	return Error ? -1 : static_cast<int64>(Size);
}

bool IFileManager::Delete(const TCHAR* Filename, bool bRequireExists, bool bEvenReadOnly, bool bQuiet)
{
	std::error_code Error;
	const fs::path Path = ToPath(Filename);
	// Looks at a link itself and not at its target, so a dangling link still counts as existing
	// and can be removed.
	const fs::file_status Status = fs::symlink_status(Path, Error);
	if (!fs::exists(Status))
	{
		// A file that is already gone counts as success unless the caller insisted on its
		// existence.
		return !bRequireExists;
	}
	if (fs::is_directory(Status) || (!bEvenReadOnly && IsReadOnly(Filename)))
	{
		return false;
	}
	return fs::remove(Path, Error) && !Error;
}

bool IFileManager::Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes,
	bool bDoNotRetryOrError)
{
	std::error_code Error;
	const fs::path To = ToPath(Dest);
	if (!bReplace && fs::exists(To, Error))
	{
		return false;
	}
	if (To.has_parent_path())
	{
		fs::create_directories(To.parent_path(), Error);
	}
	// A rename works within one file system. Across two it reports an error, and the source stays
	// where it is.
	fs::rename(ToPath(Src), To, Error);
	return !Error;
}

uint32 IFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes)
{
	std::error_code Error;
	const fs::path To = ToPath(Dest);
	if (To.has_parent_path())
	{
		fs::create_directories(To.parent_path(), Error);
	}
	// With skip_existing, an existing target makes copy_file return false without an error; the
	// caller sees that as COPY_Fail.
	const fs::copy_options Options = bReplace ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing;
	const bool bCopied = fs::copy_file(ToPath(Src), To, Options, Error);
	return (bCopied && !Error) ? COPY_OK : COPY_Fail;
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool bTree)
{
	std::error_code Error;
	const fs::path Dir = ToPath(Path);
	if (fs::is_directory(Dir, Error))
	{
		return true;
	}
	if (bTree)
	{
		fs::create_directories(Dir, Error);
	}
	else
	{
		fs::create_directory(Dir, Error);
	}
	// Asks the disk and not the create call, which returns false when the folder already exists. A
	// folder made by someone else in the meantime therefore counts as success.
	return fs::is_directory(Dir, Error);
}

bool IFileManager::DeleteDirectory(const TCHAR* Path, bool bRequireExists, bool bTree)
{
	std::error_code Error;
	const fs::path Dir = ToPath(Path);
	const fs::file_status Status = fs::symlink_status(Dir, Error);
	if (fs::is_symlink(Status) && bTree)
	{
		// A link in place of the folder goes itself; what it points to stays.
		return fs::remove(Dir, Error) && !Error;
	}
	// A plain file ends here too, as does a link when bTree is false; both are left in place.
	if (!fs::is_directory(Status))
	{
		return !bRequireExists;
	}
	if (bTree)
	{
		// remove_all removes symbolic links themselves, never what they point to.
		fs::remove_all(Dir, Error);
	}
	else
	{
		// This removes empty folders only. With entries left it fails, and the check below then
		// returns false.
		fs::remove(Dir, Error);
	}
	return !fs::exists(fs::symlink_status(Dir, Error));
}

// Only the owner's write bit counts. A failed lookup, such as for a missing file, gives false.
bool IFileManager::IsReadOnly(const TCHAR* Filename)
{
	std::error_code Error;
	const fs::perms Perms = fs::status(ToPath(Filename), Error).permissions();
	return !Error && (Perms & fs::perms::owner_write) == fs::perms::none;
}

// The two directions are not symmetrical: setting takes the write bit from owner, group and
// others, while clearing gives back only the owner's, the one that IsReadOnly tests.
bool IFileManager::SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue)
{
	std::error_code Error;
	if (bNewReadOnlyValue)
	{
		const fs::perms Write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
		fs::permissions(ToPath(Filename), Write, fs::perm_options::remove, Error);
	}
	else
	{
		fs::permissions(ToPath(Filename), fs::perms::owner_write, fs::perm_options::add, Error);
	}
	return !Error;
}

void IFileManager::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Filename, bool bFiles, bool bDirectories)
{
	const FString Pattern(Filename);
	FString Dir = FPaths::GetPath(Pattern);
	FString Wildcard = FPaths::GetCleanFilename(Pattern);
	if (Wildcard.IsEmpty())
	{
		Wildcard = TEXT("*");
	}
	std::error_code Error;
	const fs::path DirPath = ToPath(Dir.IsEmpty() ? TEXT(".") : *Dir);
	TArray<FString> Names;
	// A folder that cannot be opened sets Error, so the loop does not start and nothing is added.
	for (fs::directory_iterator It(DirPath, Error), End; !Error && It != End; It.increment(Error))
	{
		std::error_code EntryError;
		const bool bIsDir = It->is_directory(EntryError);
		const bool bIsFile = It->is_regular_file(EntryError);
		if ((bIsFile && bFiles) || (bIsDir && bDirectories))
		{
			const FString Name = FromPath(It->path().filename());
			if (WildcardMatch(*Wildcard, *Name))
			{
				Names.Add(Name);
			}
		}
	}
	SortNames(Names);
	FoundFiles.Append(Names);
}

// Accepts the extension with or without its dot: "txt" and ".txt" both search for "*.txt", and an
// empty or null one finds every file.
void IFileManager::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	FString Extension = FileExtension ? FString(FileExtension) : FString();
	if (Extension.StartsWith(TEXT(".")))
	{
		Extension.RightChopInline(1);
	}
	const FString Pattern = FPaths::Combine(FString(Directory), Extension.IsEmpty() ? FString(TEXT("*")) : TEXT("*.") + Extension);
	FindFiles(FoundFiles, *Pattern, true, false);
}

// Adds paths that begin with StartDirectory, not bare names as FindFiles does, though the wildcard
// is held against the last component alone. Linked folders are not entered, which is the
// iterator's default.
void IFileManager::FindFilesRecursive(TArray<FString>& FoundFiles, const TCHAR* StartDirectory, const TCHAR* Filename,
	bool bFiles, bool bDirectories, bool bClearFileNames)
{
	if (bClearFileNames)
	{
		FoundFiles.Reset();
	}
	std::error_code Error;
	TArray<FString> Paths;
	for (fs::recursive_directory_iterator It(ToPath(StartDirectory), Error), End; !Error && It != End; It.increment(Error))
	{
		std::error_code EntryError;
		const bool bIsDir = It->is_directory(EntryError);
		const bool bIsFile = It->is_regular_file(EntryError);
		if (((bIsFile && bFiles) || (bIsDir && bDirectories)) && WildcardMatch(Filename, *FromPath(It->path().filename())))
		{
			Paths.Add(FromPath(It->path()));
		}
	}
	SortNames(Paths);
	FoundFiles.Append(Paths);
}

FDateTime IFileManager::GetTimeStamp(const TCHAR* Filename)
{
	std::error_code Error;
	const fs::file_time_type Time = fs::last_write_time(ToPath(Filename), Error);
	if (Error)
	{
		return FDateTime::MinValue();
	}
	// The file clock may count from another epoch than Unix time, so it is converted before the
	// microseconds are taken.
	const auto System = std::chrono::file_clock::to_sys(Time);
	const int64 Micro = std::chrono::duration_cast<std::chrono::microseconds>(System.time_since_epoch()).count();
	// A timespan tick is 100 nanoseconds, hence the factor 10: 1,500,000 microseconds become
	// 15,000,000 ticks, or 1.5 seconds.
	return FDateTime::FromUnixTimestamp(0) + FTimespan(Micro * 10);
}

FString IFileManager::ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename)
{
	return FPaths::ConvertRelativePathToFull(FString(Filename));
}

FString IFileManager::ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename)
{
	return FPaths::ConvertRelativePathToFull(FString(Filename));
}
