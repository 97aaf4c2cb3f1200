// Assets by path, materials and their dynamic instances, transient
// textures and render targets.
#include "RenderTestActors.h"

#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"

TEST_F(StandinRenderTest, AssetsLoadByPathQuietlyAndEngineContentAlwaysExists)
{
	// The counter may already stand above zero, so the test checks its growth and not its value.
	const int32 Failed = YelkNumFailedStandinLoads();
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Materials/M_None.M_None")), nullptr);
	EXPECT_EQ(YelkNumFailedStandinLoads(), Failed + 1);
	UMaterialInterface* Debug =
		LoadObject<UMaterialInterface>(nullptr, TEXT("/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial"));
	ASSERT_NE(Debug, nullptr);
	EXPECT_NE(UMaterial::GetDefaultMaterial(MD_Surface), nullptr);

	UMaterial* Grass = NewObject<UMaterial>();
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Materials/M_YelkGrass.M_YelkGrass"), Grass);
	// The path is looked up without regard to case, and asking for a base class of the registered
	// object finds it.
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/game/yelk/materials/m_yelkgrass.m_yelkgrass")), Grass);
	// The path is registered, but a material is no texture, so the load gives null and not a
	// wrongly typed pointer.
	EXPECT_EQ(LoadObject<UTexture2D>(nullptr, TEXT("/Game/Yelk/Materials/M_YelkGrass.M_YelkGrass")), nullptr) << "another class";

	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Grass, nullptr);
	EXPECT_EQ(Instance->Parent, Grass);
	EXPECT_EQ(Instance->GetMaterial(), Grass);
	Instance->SetScalarParameterValue(TEXT("Fade"), 0.25f);
	Instance->SetVectorParameterValue(TEXT("Tint"), FLinearColor::Red);
	float Fade = 0.0f;
	FLinearColor Tint;
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Fade"), Fade));
	EXPECT_EQ(Fade, 0.25f);
	EXPECT_TRUE(Instance->GetVectorParameterValue(TEXT("Tint"), Tint));
	// "Row" was never set on the instance, so the getter reports false.
	EXPECT_FALSE(Instance->GetScalarParameterValue(TEXT("Row"), Fade));
	// The reset forgets registered assets.
	YelkResetStandin();
	EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Materials/M_YelkGrass.M_YelkGrass")), nullptr);
}

TEST_F(StandinRenderTest, TransientTexturesAreWrittenThroughTheirMipAndRenderTargetsClear)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(384, 384, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 384);
	FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
	// PF_B8G8R8A8 takes four bytes per pixel: 384 * 384 * 4 = 589824.
	EXPECT_EQ(Bulk.GetBulkDataSize(), 384 * 384 * 4);
	uint8* Bytes = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Bytes, nullptr);
	EXPECT_EQ(Bulk.Lock(LOCK_READ_WRITE), nullptr) << "locked once at a time";
	Bytes[0] = 7;
	// The lock has to be given back before the texture is updated; the byte written through the
	// pointer is then found in the mip's own storage.
	Bulk.Unlock();
	Texture->UpdateResource();
	EXPECT_EQ(Bulk.GetStandinBytes()[0], 7);
	EXPECT_EQ(Texture->GetStandinResourceUpdates(), 1);
	// A zero side, a side of 1048576 and an unknown pixel format are each refused with null, so
	// callers have to check the result.
	EXPECT_EQ(UTexture2D::CreateTransient(0, 384), nullptr);
	EXPECT_EQ(UTexture2D::CreateTransient(384, 1 << 20), nullptr);
	EXPECT_EQ(UTexture2D::CreateTransient(4, 4, PF_Unknown), nullptr);

	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = FLinearColor(0.012f, 0.011f, 0.008f, 1.0f);
	Target->InitAutoFormat(840, 540);
	// Passing true clears the target, so ClearColor has to be set before this call.
	Target->UpdateResourceImmediate(true);
	ASSERT_EQ(Target->GetStandinPixels().Num(), 840 * 540);
	// ClearColor is linear while the pixels are stored as 8-bit sRGB, so the expected value goes
	// through the same conversion, which true asks for.
	EXPECT_EQ(Target->GetStandinPixels()[0], Target->ClearColor.ToFColor(true));
}
