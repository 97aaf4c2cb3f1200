// UTexture2D: a two-dimensional texture. The game makes transient ones at
// run time and writes their pixels into mip 0:
//
//   UTexture2D* T = UTexture2D::CreateTransient(384, 384, PF_B8G8R8A8);
//   void* Bytes = T->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE);
//   ... write ...
//   T->GetPlatformData()->Mips[0].BulkData.Unlock();
//   T->UpdateResource();
#pragma once

#include "Engine/Texture.h"

#include "Texture2D.generated.h"

enum EBulkDataLockFlags : uint32
{
	LOCK_READ_ONLY = 1,
	LOCK_READ_WRITE = 2,
};

// The bytes of one mip level. Lock hands out the bytes until Unlock; a
// second Lock before Unlock gives null.
class FByteBulkData
{
public:
	void* Lock(uint32 LockFlags);
	const void* LockReadOnly() const;
	void Unlock() const;
	bool IsLocked() const { return bLocked; }
	int64 GetBulkDataSize() const { return Bytes.Num(); }

	// Stand-in: the bytes as they are.
	const TArray<uint8>& GetStandinBytes() const { return Bytes; }
	void SetStandinSize(int64 Size);

private:
	TArray<uint8> Bytes;
	mutable bool bLocked = false;
};

struct FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	FByteBulkData BulkData;
};

struct FTexturePlatformData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	TArray<FTexture2DMipMap> Mips;
};

UCLASS()
class UTexture2D : public UTexture
{
	GENERATED_BODY()

public:
	// A texture of the size and format with one mip of zero bytes, inside the
	// transient package; null for a size below 1 or above 16384 on a side or
	// a format the stand-in cannot hold.
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8,
		const FName InName = NAME_None);

	FTexturePlatformData* GetPlatformData() { return PlatformData.Get(); }
	const FTexturePlatformData* GetPlatformData() const { return PlatformData.Get(); }
	int32 GetSizeX() const { return PlatformData ? PlatformData->SizeX : 0; }
	int32 GetSizeY() const { return PlatformData ? PlatformData->SizeY : 0; }
	EPixelFormat GetPixelFormat() const { return PlatformData ? PlatformData->PixelFormat : PF_Unknown; }

	TextureAddress AddressX = TA_Wrap;
	TextureAddress AddressY = TA_Wrap;

private:
	TUniquePtr<FTexturePlatformData> PlatformData;
};
