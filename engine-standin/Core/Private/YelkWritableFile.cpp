#include "HAL/YelkWritableFile.h"
#include "Misc/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
	// Path made absolute and lexically normal, without following any link.
	fs::path Lexical(const FString& Path)
	{
		std::error_code Error;
		const fs::path Absolute = fs::absolute(fs::path(Path.ToUtf8()), Error);
		return (Error ? fs::path(Path.ToUtf8()) : Absolute).lexically_normal();
	}

	// Path with every symbolic link on it followed, the last part too, and
	// dangling links as well (opening with O_CREAT would create a dangling
	// link's target). Parts that do not exist are kept as they are. False
	// after 40 links, a loop.
	bool Resolve(const fs::path& Path, fs::path& OutResolved)
	{
		std::vector<fs::path> Pending(Path.begin(), Path.end());
		std::reverse(Pending.begin(), Pending.end());
		fs::path Resolved = Path.root_path();
		if (!Pending.empty() && !Path.root_path().empty())
		{
			Pending.pop_back();
		}
		int32 Links = 0;
		while (!Pending.empty())
		{
			const fs::path Part = Pending.back();
			Pending.pop_back();
			if (Part.empty() || Part == ".")
			{
				continue;
			}
			if (Part == "..")
			{
				Resolved = Resolved.parent_path();
				continue;
			}
			const fs::path Candidate = Resolved / Part;
			std::error_code Error;
			if (!fs::is_symlink(fs::symlink_status(Candidate, Error)))
			{
				Resolved = Candidate;
				continue;
			}
			const fs::path Target = fs::read_symlink(Candidate, Error);
			if (Error || ++Links > 40)
			{
				return false;
			}
			std::vector<fs::path> Parts(Target.begin(), Target.end());
			if (Target.is_absolute())
			{
				Resolved = Target.root_path();
				Parts.erase(Parts.begin());
			}
			Pending.insert(Pending.end(), Parts.rbegin(), Parts.rend());
		}
		OutResolved = Resolved.lexically_normal();
		return true;
	}

	// True when Inner is Outer or lies below it, part by part.
	bool IsWithin(const fs::path& Inner, const fs::path& Outer)
	{
		auto InnerPart = Inner.begin();
		for (auto OuterPart = Outer.begin(); OuterPart != Outer.end(); ++OuterPart)
		{
			if (OuterPart->empty())
			{
				continue; // the trailing separator of a folder
			}
			if (InnerPart == Inner.end() || *InnerPart != *OuterPart)
			{
				return false;
			}
			++InnerPart;
		}
		return true;
	}
}

bool FYelkWritableFile::ResolvesInsideSaved(const FString& Path, FString& OutError)
{
	const fs::path Saved = Lexical(FPaths::ProjectSavedDir());
	const fs::path File = Lexical(Path);
	if (!IsWithin(File, Saved))
	{
		return true;
	}
	fs::path RealSaved;
	if (!Resolve(Saved, RealSaved))
	{
		OutError = FString::Printf(TEXT("%s: the Saved folder cannot be resolved"), *Path);
		return false;
	}
	fs::path RealFile;
	if (!Resolve(File, RealFile) || !IsWithin(RealFile, RealSaved))
	{
		OutError = FString::Printf(TEXT("%s: resolves outside the Saved folder (a symbolic link leads out); not written"), *Path);
		return false;
	}
	return true;
}

std::FILE* FYelkWritableFile::Open(const FString& Path, bool bAppend, FString& OutError)
{
	if (!ResolvesInsideSaved(Path, OutError))
	{
		return nullptr;
	}
	// Opened without truncating and without waiting, then checked on the
	// open descriptor: a pipe without a reader fails at once (ENXIO), one
	// with a reader is refused by its type, and nothing is cut before the
	// type is known.
	const int Descriptor = ::open(Path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (bAppend ? O_APPEND : 0), 0666);
	if (Descriptor < 0)
	{
		OutError = errno == ENXIO ? FString::Printf(TEXT("%s: not a regular file (a named pipe); not written"), *Path)
								  : FString::Printf(TEXT("%s: cannot be opened for writing: %s"), *Path, std::strerror(errno));
		return nullptr;
	}
	struct stat Info{};
	if (::fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode))
	{
		::close(Descriptor);
		OutError = FString::Printf(TEXT("%s: not a regular file; not written"), *Path);
		return nullptr;
	}
	const int Flags = ::fcntl(Descriptor, F_GETFL);
	if (Flags < 0 || ::fcntl(Descriptor, F_SETFL, Flags & ~O_NONBLOCK) != 0 || (!bAppend && ::ftruncate(Descriptor, 0) != 0))
	{
		OutError = FString::Printf(TEXT("%s: cannot be opened for writing: %s"), *Path, std::strerror(errno));
		::close(Descriptor);
		return nullptr;
	}
	std::FILE* File = ::fdopen(Descriptor, bAppend ? "ab" : "wb");
	if (File == nullptr)
	{
		OutError = FString::Printf(TEXT("%s: cannot be opened for writing: %s"), *Path, std::strerror(errno));
		::close(Descriptor);
	}
	return File;
}
