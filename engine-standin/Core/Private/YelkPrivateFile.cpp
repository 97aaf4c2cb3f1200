/*
 * Replaces a file's content by way of a temporary file beside it, and checks or narrows a file's
 * permissions to its owner. A save runs through path check, folder creation, temporary file, mode,
 * write, flush, close and rename, in that order. Once the temporary exists, a failed step skips
 * the later ones, except that the file is still closed and then deleted. The permission methods
 * work on their own, and nothing is kept between calls.
 */
#include "HAL/YelkPrivateFile.h"
#include "HAL/FileManager.h"
#include "HAL/YelkWritableFile.h"
#include "Misc/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	FString ErrnoText(const TCHAR* What)
	{
		return FString::Printf(TEXT("%s: %s"), What, std::strerror(errno));
	}

	bool WriteAll(int Fd, const uint8* Data, size_t Size)
	{
		// write may accept fewer bytes than asked, so pointer and size advance by the accepted
		// part: 10 bytes with 4 written leaves 6 for the next pass.
		while (Size > 0)
		{
			const ssize_t Written = ::write(Fd, Data, Size);
			if (Written < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				return false;
			}
			Data += Written;
			Size -= static_cast<size_t>(Written);
		}
		return true;
	}
}

bool FYelkPrivateFile::SaveAtomically(const TArray<uint8>& Bytes, const FString& Filename, FString& OutError)
{
	if (!FYelkWritableFile::ResolvesInsideSaved(Filename, OutError))
	{
		return false;
	}
	const FString Folder = FPaths::GetPath(Filename);
	if (!Folder.IsEmpty() && !IFileManager::Get().MakeDirectory(*Folder, true))
	{
		OutError = FString::Printf(TEXT("cannot create folder %s"), *Folder);
		return false;
	}
	// mkstemp creates the file with mode 0600 and a name nobody else holds.
	std::string Temp = Filename.ToUtf8() + ".tmp-XXXXXX";
	const int Fd = ::mkstemp(Temp.data());
	if (Fd < 0)
	{
		OutError = ErrnoText(TEXT("cannot create temporary file"));
		return false;
	}
	bool bOk = ::fchmod(Fd, S_IRUSR | S_IWUSR) == 0;
	if (!bOk)
	{
		OutError = ErrnoText(TEXT("cannot restrict temporary file"));
	}
	if (bOk && !WriteAll(Fd, Bytes.GetData(), static_cast<size_t>(Bytes.Num())))
	{
		OutError = ErrnoText(TEXT("cannot write temporary file"));
		bOk = false;
	}
	if (bOk && ::fsync(Fd) != 0)
	{
		OutError = ErrnoText(TEXT("cannot flush temporary file"));
		bOk = false;
	}
	// The descriptor is closed after a failure too, but an earlier error keeps its message.
	if (::close(Fd) != 0 && bOk)
	{
		OutError = ErrnoText(TEXT("cannot close temporary file"));
		bOk = false;
	}
	if (bOk && ::rename(Temp.c_str(), Filename.ToUtf8().c_str()) != 0)
	{
		OutError = ErrnoText(TEXT("cannot replace file"));
		bOk = false;
	}
	if (!bOk)
	{
		::unlink(Temp.c_str());
	}
	return bOk;
}

bool FYelkPrivateFile::RestrictToOwner(const FString& Filename)
{
	struct stat Info;
	const std::string Path = Filename.ToUtf8();
	if (::stat(Path.c_str(), &Info) != 0)
	{
		return false;
	}
	if ((Info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
	{
		return true;
	}
	// Owner bits stay as they are and the rest are dropped, so 0644 becomes 0600 and 0755 becomes
	// 0700.
	return ::chmod(Path.c_str(), Info.st_mode & S_IRWXU) == 0;
}

bool FYelkPrivateFile::IsOwnerOnly(const FString& Filename)
{
	struct stat Info;
	return ::stat(Filename.ToUtf8().c_str(), &Info) == 0 && (Info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
