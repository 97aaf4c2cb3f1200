// FillRandom: the secure source, its retry rules and its truthful failure.
#include "Crypto/YelkCrypto.h"
#include "Crypto/YelkCryptoPrivate.h"
#include "CryptoTestUtil.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace YelkCryptoTest;

TEST(YelkCryptoRandom, FillsBuffersOfAnyLength)
{
	for (size_t Length : { size_t(1), size_t(8), size_t(32), size_t(100000) })
	{
		FBytes A(Length, 0), B(Length, 0);
		ASSERT_TRUE(YelkCrypto::FillRandom(A.data(), A.size()));
		ASSERT_TRUE(YelkCrypto::FillRandom(B.data(), B.size()));
		if (Length >= 8)
		{
			EXPECT_NE(A, B) << Length;
			EXPECT_NE(A, FBytes(Length, 0)) << Length;
		}
	}
	// A large buffer uses every byte value, none far too often.
	FBytes Large(1 << 16);
	ASSERT_TRUE(YelkCrypto::FillRandom(Large.data(), Large.size()));
	int Counts[256] = {};
	for (uint8 Byte : Large)
	{
		++Counts[Byte];
	}
	for (int Value = 0; Value < 256; ++Value)
	{
		EXPECT_GT(Counts[Value], 128) << Value;
		EXPECT_LT(Counts[Value], 400) << Value;
	}
	EXPECT_TRUE(YelkCrypto::FillRandom(nullptr, 0));
	EXPECT_FALSE(YelkCrypto::FillRandom(nullptr, 16));
}

namespace
{
	// A scripted source: interrupted reads, short reads and failures.
	int GCalls = 0;
	int GFailAtCall = -1;
	int GFailErrno = EIO;

	int64 ScriptedRead(uint8* Buffer, uint64 Length)
	{
		const int Call = GCalls++;
		if (Call == GFailAtCall)
		{
			errno = GFailErrno;
			return -1;
		}
		if (Call % 3 == 1)
		{
			errno = EINTR;
			return -1;
		}
		const uint64 Count = Length < 5 ? Length : 5;   // at most five bytes per read
		for (uint64 I = 0; I < Count; ++I)
		{
			Buffer[I] = uint8(0x40 + Call);
		}
		return int64(Count);
	}

	int64 ZeroRead(uint8*, uint64)
	{
		return 0;
	}
}

TEST(YelkCryptoRandom, RetriesInterruptedAndShortReads)
{
	GCalls = 0;
	GFailAtCall = -1;
	FBytes Buffer(17, 0);
	EXPECT_TRUE(YelkCrypto::Private::FillRandomFrom(ScriptedRead, Buffer.data(), Buffer.size()));
	// Calls 0, 2, 3, 5 deliver 5 + 5 + 5 + 2 bytes; calls 1 and 4 were interrupted.
	EXPECT_EQ(ToHex(Buffer), "4040404040424242424243434343434545");
	EXPECT_EQ(GCalls, 6);
}

TEST(YelkCryptoRandom, FailureIsReportedAndLeavesNoBytes)
{
	GCalls = 0;
	GFailAtCall = 3;
	GFailErrno = EIO;
	FBytes Buffer(32, 0x77);
	EXPECT_FALSE(YelkCrypto::Private::FillRandomFrom(ScriptedRead, Buffer.data(), Buffer.size()));
	EXPECT_EQ(Buffer, FBytes(32, 0));

	FBytes Other(8, 0x77);
	EXPECT_FALSE(YelkCrypto::Private::FillRandomFrom(ZeroRead, Other.data(), Other.size()));
	EXPECT_EQ(Other, FBytes(8, 0));
}
