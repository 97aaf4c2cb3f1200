// HMAC-SHA256 (RFC 2104).
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"

namespace YelkCrypto
{
	void HmacSha256(const uint8* Key, uint64 KeyLength, const uint8* Message, uint64 MessageLength,
		uint8 OutMac[Sha256Size])
	{
		constexpr int BlockSize = 64;

		// A key longer than the block is replaced by its digest; the key block is
		// then zero-padded to the block size.
		uint8 KeyBlock[BlockSize] = {};
		if (KeyLength > BlockSize)
		{
			Sha256(Key, KeyLength, KeyBlock);
		}
		else
		{
			for (uint64 I = 0; I < KeyLength; ++I)
			{
				KeyBlock[I] = Key[I];
			}
		}

		uint8 Pad[BlockSize];
		for (int I = 0; I < BlockSize; ++I)
		{
			Pad[I] = KeyBlock[I] ^ 0x36;
		}
		uint8 InnerDigest[Sha256Size];
		Private::FSha256Stream Inner;
		Inner.Update(Pad, BlockSize);
		Inner.Update(Message, MessageLength);
		Inner.Finish(InnerDigest);

		for (int I = 0; I < BlockSize; ++I)
		{
			Pad[I] = KeyBlock[I] ^ 0x5c;
		}
		Private::FSha256Stream Outer;
		Outer.Update(Pad, BlockSize);
		Outer.Update(InnerDigest, Sha256Size);
		Outer.Finish(OutMac);

		SecureWipe(KeyBlock, sizeof(KeyBlock));
		SecureWipe(Pad, sizeof(Pad));
		SecureWipe(InnerDigest, sizeof(InnerDigest));
		Private::BurnStack();
	}
}
