// Wiping secrets from memory.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto
{
	void SecureWipe(void* Memory, uint64 Length)
	{
		// Stores through a volatile pointer are observable behaviour, so the
		// compiler cannot drop them as dead stores to memory about to be freed.
		volatile uint8* Bytes = static_cast<volatile uint8*>(Memory);
		for (uint64 I = 0; I < Length; ++I)
		{
			Bytes[I] = 0;
		}
#if defined(__GNUC__) || defined(__clang__)
		__asm__ __volatile__("" : : "r"(Memory) : "memory");
#endif
	}

	namespace Private
	{
#if defined(__GNUC__) || defined(__clang__)
		__attribute__((noinline))
#endif
		void BurnStack()
		{
			// Deeper than any call chain of the primitives (a few hundred bytes per
			// level, a handful of levels), so one frame of this size covers them.
			uint64 Scratch[1024];
			SecureWipe(Scratch, sizeof(Scratch));
		}
	}
}
