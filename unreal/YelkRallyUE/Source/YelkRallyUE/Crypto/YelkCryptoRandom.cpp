// The operating system's cryptographically secure random source.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

#include <cerrno>
#if defined(__linux__)
#include <sys/random.h>
#else
#include <unistd.h>
#endif

namespace YelkCrypto
{
	namespace
	{
		int64 SystemRead(uint8* Buffer, uint64 Length)
		{
#if defined(__linux__)
			// Blocks only until the kernel pool is first seeded; never falls back to
			// a weaker source.
			return int64(getrandom(Buffer, size_t(Length), 0));
#else
			// getentropy gives at most 256 bytes per call.
			const uint64 Count = Length < 256 ? Length : 256;
			return getentropy(Buffer, size_t(Count)) == 0 ? int64(Count) : -1;
#endif
		}
	}

	namespace Private
	{
		bool FillRandomFrom(FRandomRead Read, uint8* Buffer, uint64 Length)
		{
			if (Length == 0)
			{
				return true;
			}
			if (Buffer == nullptr)
			{
				return false;
			}
			uint64 Done = 0;
			while (Done < Length)
			{
				errno = 0;
				const int64 Got = Read(Buffer + Done, Length - Done);
				if (Got < 0 && errno == EINTR)
				{
					continue;
				}
				if (Got <= 0 || uint64(Got) > Length - Done)
				{
					// Never hand out a partly filled buffer: a caller that ignores the
					// result still gets no bytes that look random.
					SecureWipe(Buffer, Length);
					return false;
				}
				Done += uint64(Got);
			}
			return true;
		}
	}

	bool FillRandom(uint8* Buffer, uint64 Length)
	{
		return Private::FillRandomFrom(SystemRead, Buffer, Length);
	}
}
