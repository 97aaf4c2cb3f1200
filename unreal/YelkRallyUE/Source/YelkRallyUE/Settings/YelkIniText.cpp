/*
 * Turns ini text into numbers and moves small files between memory and disk. The number readers
 * parse a prefix and ignore what follows it, leaving their output alone on failure.
 * YelkReadTextFile builds on YelkReadWholeFile, which reports an outcome without logging; the text
 * reader turns that outcome into a warning and decodes the bytes. Writing goes the other way: the
 * destination is checked, a temporary file is filled, and a rename puts it in place. No state is
 * kept between calls.
 */
#include "Settings/YelkIniText.h"

#include "HAL/YelkWritableFile.h"
#include "Misc/FileHelper.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY(LogYelkSettings)

namespace fs = std::filesystem;

bool YelkLeadingNumber(const FString& Text, double& Out)
{
	// Collected as ASCII and converted by strtod in the "C" locale rules of
	// the run time: the grammar is checked here first, so strtod only ever
	// sees a plain decimal number.
	std::string Number;
	int32 I = 0;
	const int32 N = Text.Len();
	if (I < N && (Text[I] == '+' || Text[I] == '-'))
	{
		Number.push_back(static_cast<char>(Text[I++]));
	}
	int32 Digits = 0;
	while (I < N && Text[I] >= '0' && Text[I] <= '9')
	{
		Number.push_back(static_cast<char>(Text[I++]));
		++Digits;
	}
	if (I < N && Text[I] == '.')
	{
		Number.push_back('.');
		++I;
		while (I < N && Text[I] >= '0' && Text[I] <= '9')
		{
			Number.push_back(static_cast<char>(Text[I++]));
			++Digits;
		}
	}
	// Counts digits on both sides of the point, so ".5" and "5." pass while "-" and "." are
	// refused.
	if (Digits == 0)
	{
		return false;
	}
	// The exponent is gathered apart and joined only once it has a digit, so "2e+" still reads as
	// 2. At most six exponent digits are taken, which bounds the text; "1e1234567" becomes
	// 1e123456, overflows to infinity and is refused below.
	if (I < N && (Text[I] == 'e' || Text[I] == 'E'))
	{
		int32 J = I + 1;
		std::string Exponent = "e";
		if (J < N && (Text[J] == '+' || Text[J] == '-'))
		{
			Exponent.push_back(static_cast<char>(Text[J++]));
		}
		const int32 ExponentStart = J;
		while (J < N && Text[J] >= '0' && Text[J] <= '9' && J - ExponentStart < 6)
		{
			Exponent.push_back(static_cast<char>(Text[J++]));
		}
		if (J > ExponentStart)
		{
			Number += Exponent;
		}
	}
	const double Value = std::strtod(Number.c_str(), nullptr);
	if (!std::isfinite(Value))
	{
		return false;
	}
	Out = Value;
	return true;
}

bool YelkLeadingInteger(const FString& Text, int32& Out)
{
	int32 I = 0;
	const int32 N = Text.Len();
	bool bNegative = false;
	if (I < N && (Text[I] == '+' || Text[I] == '-'))
	{
		bNegative = Text[I++] == '-';
	}
	if (I >= N || Text[I] < '0' || Text[I] > '9')
	{
		return false;
	}
	int64 Magnitude = 0;
	while (I < N && Text[I] >= '0' && Text[I] <= '9')
	{
		// Growth stops once the magnitude passes 2147483648, so the int64 cannot overflow however
		// many digits follow. The + 1 lets "-2147483648" through exactly; "99999999999" stops
		// growing at 9999999999 and saturates to 2147483647.
		if (Magnitude <= int64(MAX_int32) + 1)
		{
			Magnitude = Magnitude * 10 + (Text[I] - '0');
		}
		++I;
	}
	const int64 Signed = bNegative ? -Magnitude : Magnitude;
	Out = static_cast<int32>(Signed < MIN_int32 ? MIN_int32 : (Signed > MAX_int32 ? MAX_int32 : Signed));
	return true;
}

int32 YelkTruncToInt32(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	// Both range ends are tested before the cast, because converting an out-of-range double to
	// int32 is undefined in C++.
	if (Value >= 2147483647.0)
	{
		return MAX_int32;
	}
	if (Value <= -2147483648.0)
	{
		return MIN_int32;
	}
	return static_cast<int32>(Value);
}

EYelkFileRead YelkReadWholeFile(const FString& Path, std::string& OutBytes, int64 MaxBytes)
{
	OutBytes.clear();
	const int File = ::open(Path.ToUtf8().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (File < 0)
	{
		// ENOTDIR means a parent in the path is not a folder, so the file counts as missing too.
		return errno == ENOENT || errno == ENOTDIR ? EYelkFileRead::Missing : EYelkFileRead::Unreadable;
	}
	// Closes the descriptor on every return below.
	struct FCloser
	{
		int Descriptor;
		~FCloser() { ::close(Descriptor); }
	} Closer{ File };
	struct stat Info{};
	if (::fstat(File, &Info) != 0)
	{
		return EYelkFileRead::Unreadable;
	}
	if (!S_ISREG(Info.st_mode))
	{
		return EYelkFileRead::NotRegular;
	}
	// An early refusal by the reported size; the loop below still enforces the limit on the bytes
	// actually read.
	if (Info.st_size > MaxBytes)
	{
		return EYelkFileRead::TooLarge;
	}
	const size_t Cap = static_cast<size_t>(MaxBytes);
	std::string Bytes;
	Bytes.reserve(static_cast<size_t>(Info.st_size));
	constexpr size_t Chunk = size_t(64) << 10;
	while (Bytes.size() <= Cap)
	{
		const size_t Have = Bytes.size();
		// Asks for up to one byte beyond the cap, which tells a full file from an oversized one.
		// With a cap of 1048576, sixteen full chunks leave Want at 1: end of file there means it
		// fits, one more byte means TooLarge.
		const size_t Want = std::min(Chunk, Cap + 1 - Have);
		Bytes.resize(Have + Want);
		const ssize_t Got = ::read(File, Bytes.data() + Have, Want);
		Bytes.resize(Have + static_cast<size_t>(Got > 0 ? Got : 0));
		if (Got > 0)
		{
			continue;
		}
		if (Got == 0)
		{
			break;
		}
		// An interrupted read added nothing, so the loop simply tries again.
		if (errno != EINTR)
		{
			return EYelkFileRead::Unreadable;
		}
	}
	if (Bytes.size() > Cap)
	{
		return EYelkFileRead::TooLarge;
	}
	OutBytes = std::move(Bytes);
	return EYelkFileRead::Read;
}

// Picks the largest unit that divides evenly, so nothing is rounded: 1572864 gives "1536 KiB" and
// 1536 gives "1536 B".
FString YelkSizeText(int64 Bytes)
{
	if (Bytes >= (int64(1) << 20) && Bytes % (int64(1) << 20) == 0)
	{
		return FString::Printf(TEXT("%lld MiB"), static_cast<long long>(Bytes >> 20));
	}
	if (Bytes >= 1024 && Bytes % 1024 == 0)
	{
		return FString::Printf(TEXT("%lld KiB"), static_cast<long long>(Bytes >> 10));
	}
	return FString::Printf(TEXT("%lld B"), static_cast<long long>(Bytes));
}

bool YelkReadTextFile(const FString& Path, FString& OutText, int64 MaxBytes)
{
	std::string Bytes;
	switch (YelkReadWholeFile(Path, Bytes, MaxBytes))
	{
	case EYelkFileRead::Read:
		break;
	case EYelkFileRead::Missing:
		return false;
	case EYelkFileRead::NotRegular:
		UE_LOG(LogYelkSettings, Warning, TEXT("%s: not a regular file; defaults kept"), *Path);
		return false;
	case EYelkFileRead::TooLarge:
		UE_LOG(LogYelkSettings, Warning, TEXT("%s: more than the %s read; defaults kept"), *Path, *YelkSizeText(MaxBytes));
		return false;
	case EYelkFileRead::Unreadable:
		UE_LOG(LogYelkSettings, Warning, TEXT("%s: cannot be read"), *Path);
		return false;
	}
	FFileHelper::BufferToString(OutText, reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
	return true;
}

bool YelkWriteFileAtomic(const FString& Path, const std::string& Bytes, const TCHAR* What)
{
	const fs::path Target(Path.ToUtf8());
	// The process id keeps two running games from sharing a temporary file.
	const fs::path Temp(Target.string() + ".tmp" + std::to_string(static_cast<long long>(::getpid())));
	std::error_code Error;
	// Reason is already a string of its own when this runs, so the removal may overwrite Error
	// without losing the message.
	auto Fail = [&](const char* Step, const std::string& Reason) {
		fs::remove(Temp, Error);
		UE_LOG(LogYelkSettings, Warning, TEXT("%s not saved: %s %s failed (%s)"), What, Step, *Path,
			*FString(Reason));
		return false;
	};
	FString Refused;
	// Comes before any folder or file is made, so a refused path leaves nothing on disk.
	if (!FYelkWritableFile::ResolvesInsideSaved(Path, Refused))
	{
		UE_LOG(LogYelkSettings, Warning, TEXT("%s not saved: %s"), What, *Refused);
		return false;
	}
	if (Target.has_parent_path())
	{
		fs::create_directories(Target.parent_path(), Error);
		if (Error)
		{
			return Fail("making the folder of", Error.message());
		}
	}
	{
		std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
		if (!Out)
		{
			return Fail("writing", std::strerror(errno));
		}
		Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
		// Pushes buffered bytes out so that a failed write shows in the stream state before the
		// rename. The enclosing block then closes the file first.
		Out.flush();
		if (!Out)
		{
			return Fail("writing", std::strerror(errno));
		}
	}
	fs::rename(Temp, Target, Error);
	if (Error)
	{
		return Fail("replacing", Error.message());
	}
	return true;
}
