// Little-endian byte strings of the online wire: appending and reading fixed
// integers and texts. Readers take a pointer that the caller has already
// checked to hold the bytes read.
#pragma once

#include "CoreMinimal.h"

namespace YelkNet
{
	using FBytes = TArray<uint8>;
	// Datagrams a transport tick leaves for its owner to send, in order.
	using FOutbox = TArray<TArray<uint8>>;

	inline void AppendBytes(FBytes& Out, const uint8* Data, int32 Count)
	{
		Out.Append(Data, Count);
	}

	// The characters of a fixed ASCII text, without its terminator.
	template <int32 N>
	inline void AppendText(FBytes& Out, const char (&Text)[N])
	{
		Out.Append(reinterpret_cast<const uint8*>(Text), N - 1);
	}

	inline void AppendU8(FBytes& Out, uint8 Value)
	{
		Out.Add(Value);
	}

	inline void AppendU16(FBytes& Out, uint16 Value)
	{
		Out.Add(static_cast<uint8>(Value));
		Out.Add(static_cast<uint8>(Value >> 8));
	}

	inline void AppendU32(FBytes& Out, uint32 Value)
	{
		for (int32 Shift = 0; Shift < 32; Shift += 8)
		{
			Out.Add(static_cast<uint8>(Value >> Shift));
		}
	}

	inline void AppendU64(FBytes& Out, uint64 Value)
	{
		for (int32 Shift = 0; Shift < 64; Shift += 8)
		{
			Out.Add(static_cast<uint8>(Value >> Shift));
		}
	}

	inline void WriteU32(uint8* Out, uint32 Value)
	{
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Out[Index] = static_cast<uint8>(Value >> (8 * Index));
		}
	}

	inline void WriteU64(uint8* Out, uint64 Value)
	{
		for (int32 Index = 0; Index < 8; ++Index)
		{
			Out[Index] = static_cast<uint8>(Value >> (8 * Index));
		}
	}

	inline uint16 ReadU16(const uint8* In)
	{
		return static_cast<uint16>(In[0] | (In[1] << 8));
	}

	inline uint32 ReadU32(const uint8* In)
	{
		return uint32(In[0]) | (uint32(In[1]) << 8) | (uint32(In[2]) << 16) | (uint32(In[3]) << 24);
	}

	inline uint64 ReadU64(const uint8* In)
	{
		return uint64(ReadU32(In)) | (uint64(ReadU32(In + 4)) << 32);
	}

	inline int16 ReadI16(const uint8* In)
	{
		return static_cast<int16>(ReadU16(In));
	}

	inline int32 ReadI32(const uint8* In)
	{
		return static_cast<int32>(ReadU32(In));
	}
}
