// IFileManager: the engine's file layer over real files. Paths are engine
// strings (UTF-8 on disk); relative paths are taken from the working folder.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Serialization/Archive.h"

enum EFileWrite : uint32
{
	FILEWRITE_None = 0x00,
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	FILEWRITE_Append = 0x08,
	FILEWRITE_AllowRead = 0x10,
	FILEWRITE_Silent = 0x20,
};

enum EFileRead : uint32
{
	FILEREAD_None = 0x00,
	FILEREAD_NoFail = 0x01,
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

enum ECopyResult : uint32
{
	COPY_OK = 0,
	COPY_Fail = 1,
	COPY_Canceled = 2,
};

class IFileManager
{
public:
	static IFileManager& Get();
	virtual ~IFileManager() = default;

	// A reader of the file, or null when it cannot be opened.
	FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags = 0);
	// A writer that replaces (or with FILEWRITE_Append extends) the file,
	// creating its folders; null when it cannot be opened.
	FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = 0);

	bool FileExists(const TCHAR* Filename);
	bool DirectoryExists(const TCHAR* Directory);
	// The size in bytes, -1 when there is no such file.
	int64 FileSize(const TCHAR* Filename);
	bool Delete(const TCHAR* Filename, bool bRequireExists = false, bool bEvenReadOnly = false, bool bQuiet = false);
	bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false,
		bool bAttributes = false, bool bDoNotRetryOrError = false);
	uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false,
		bool bAttributes = false);
	bool MakeDirectory(const TCHAR* Path, bool bTree = false);
	// Removes the folder; with bTree everything in it. A missing folder is a
	// failure only with bRequireExists.
	bool DeleteDirectory(const TCHAR* Path, bool bRequireExists = false, bool bTree = false);
	bool IsReadOnly(const TCHAR* Filename);
	bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue);

	// Names (without folder) of the entries matching the pattern, whose last
	// part may hold "*" and "?" (e.g. "dir/*.json"). Sorted by name.
	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Filename, bool bFiles, bool bDirectories);
	// Names of the files in Directory ending in Extension ("json" or ".json";
	// null or empty: every file).
	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension = nullptr);
	// Full paths of the matches below StartDirectory.
	void FindFilesRecursive(TArray<FString>& FoundFiles, const TCHAR* StartDirectory, const TCHAR* Filename,
		bool bFiles, bool bDirectories, bool bClearFileNames = true);

	// The modification time in UTC; FDateTime::MinValue() when there is no file.
	FDateTime GetTimeStamp(const TCHAR* Filename);
	FString ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename);
	FString ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename);
};
