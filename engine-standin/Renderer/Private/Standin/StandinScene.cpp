/*
 * Turns a world and a view into a flat scene the renderer can draw without walking actors again.
 * One pass over the actors fills the lights, sky and fog directly and sets aside primitives and
 * post-process volumes. The primitives then go through two parallel passes, one building meshes
 * and one placing draw items, joined by a running sum that gives every primitive its own range of
 * items. Sky ambient and post settings are settled last, since they depend on the whole actor
 * pass.
 */
#include "Standin/StandinScene.h"

#include "Standin/StandinThreads.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
	// Scale from the game's light intensities to the renderer's radiance: a
	// sun of 10 lux straight above lights a face as its own colour.
	constexpr double LightScale = 0.1;
	// Radiance() already multiplies by LightScale, so the gathering divides that out again: a sky
	// light of intensity 1 adds 0.35 of its colour, before the sky's brightness is applied.
	constexpr double SkyScale = 0.35;

	FVector Radiance(const ULightComponentBase& Light)
	{
		const FLinearColor Color = Light.GetLightColor();
		const double Scale = static_cast<double>(Light.Intensity) * LightScale;
		return FVector(Color.R * Scale, Color.G * Scale, Color.B * Scale);
	}

	bool IsDrawnLight(const ULightComponentBase& Light)
	{
		// Zero and negative intensities are dropped here, so no light can take radiance away from
		// the scene.
		return Light.IsRegistered() && Light.IsVisible() && Light.bAffectsWorld && Light.Intensity > 0.0f;
	}

	// Declared early because AddLight needs it, while its body sits with the other sun helpers
	// below.
	FVector SunThroughAir(const UDirectionalLightComponent& Sun);

	// Fills one entry and adds it at the very end, so an unsupported kind can leave early without
	// a trace. A directional light keeps the entry's default Kind.
	void AddLight(const ULightComponent& Light, FYelkRenderScene& Scene)
	{
		FYelkSceneLight Entry;
		Entry.Channels = Light.LightingChannels;
		Entry.Radiance = Radiance(Light);
		const UDirectionalLightComponent* Directional = dynamic_cast<const UDirectionalLightComponent*>(&Light);
		// Dimming by air applies to atmosphere sun 0 alone; other directional lights keep their
		// full radiance however low they stand.
		if (Directional != nullptr && Directional->bAtmosphereSunLight && Directional->AtmosphereSunLightIndex == 0)
		{
			const FVector Air = SunThroughAir(*Directional);
			Entry.Radiance = FVector(Entry.Radiance.X * Air.X, Entry.Radiance.Y * Air.Y, Entry.Radiance.Z * Air.Z);
		}
		Entry.Direction = Light.GetForwardVector();
		Entry.Position = Light.GetComponentLocation();
		// A spot light is also a point light, so it takes its radius and falloff here before the
		// inner test changes its Kind.
		if (const UPointLightComponent* Point = dynamic_cast<const UPointLightComponent*>(&Light))
		{
			Entry.Kind = FYelkSceneLight::EKind::Point;
			Entry.Radius = FMath::Max(static_cast<double>(Point->AttenuationRadius), 1.0);
			Entry.FalloffExponent = Point->bUseInverseSquaredFalloff ? 2.0 : FMath::Max(static_cast<double>(Point->LightFalloffExponent), 0.0);
			if (const USpotLightComponent* Spot = dynamic_cast<const USpotLightComponent*>(&Light))
			{
				Entry.Kind = FYelkSceneLight::EKind::Spot;
				// The outer angle stops at 89 degrees, which keeps its cosine above zero. The
				// inner one is held within the outer, so CosInner is never below CosOuter: an
				// inner of 50 with an outer of 40 becomes 40.
				const double Outer = FMath::Clamp(static_cast<double>(Spot->OuterConeAngle), 0.0, 89.0);
				const double Inner = FMath::Clamp(static_cast<double>(Spot->InnerConeAngle), 0.0, Outer);
				Entry.CosOuter = std::cos(FMath::DegreesToRadians(Outer));
				Entry.CosInner = std::cos(FMath::DegreesToRadians(Inner));
			}
		}
		else if (dynamic_cast<const UDirectionalLightComponent*>(&Light) == nullptr)
		{
			return;
		}
		Scene.Lights.Add(Entry);
	}

	void SetFog(const UExponentialHeightFogComponent& Fog, FYelkSceneFog& Out)
	{
		Out.bEnabled = true;
		Out.Height = Fog.GetComponentLocation().Z;
		// A density of 0.02 becomes an extinction of 0.000002; negative settings count as zero.
		Out.Extinction = FMath::Max(static_cast<double>(Fog.FogDensity), 0.0) / 10000.0;
		Out.Falloff = FMath::Max(static_cast<double>(Fog.FogHeightFalloff), 0.0) / 1000.0;
		Out.StartDistance = FMath::Max(static_cast<double>(Fog.StartDistance), 0.0);
		Out.MaxOpacity = FMath::Clamp(static_cast<double>(Fog.FogMaxOpacity), 0.0, 1.0);
		const FLinearColor& C = Fog.FogInscatteringLuminance;
		// Negative channels are cut to zero, but there is no upper limit, so fog may be brighter
		// than 1.
		Out.Color = FVector(FMath::Max(C.R, 0.0f), FMath::Max(C.G, 0.0f), FMath::Max(C.B, 0.0f));
	}

	// The exposure value at which lights draw at the renderer's own scale:
	// a fixed exposure of 0.1 changes nothing, each step lower doubles.
	constexpr double ReferenceExposure = 0.1;
	// The night sky's share of the day sky's light.
	constexpr double NightSkyGlow = 0.006;

	// Eases from 0 to 1 with no slope at either end, and holds those values outside the range:
	// 0.25 gives 0.15625 and 0.5 gives 0.5.
	double Smooth01(double X)
	{
		const double T = X < 0.0 ? 0.0 : (X > 1.0 ? 1.0 : X);
		return T * T * (3.0 - 2.0 * T);
	}

	double SunElevation(const UDirectionalLightComponent& Sun)
	{
		// The light's forward vector points away from the sun, so pointing straight down means 90
		// degrees. The clamp matters because rounding could push the value just past 1, where asin
		// gives NaN.
		const double Down = FMath::Clamp(-Sun.GetForwardVector().Z, -1.0, 1.0);
		return FMath::RadiansToDegrees(std::asin(Down));
	}

	// From 6 degrees below the horizon to 30 above, the sky brightens.
	double SkyBrightnessFor(const UDirectionalLightComponent& Sun)
	{
		// At 12 degrees the eased value is 0.5, so the brightness is 0.006 + 0.994 * 0.5 = 0.503;
		// at -6 and below it stays at 0.006.
		return NightSkyGlow + (1.0 - NightSkyGlow) * Smooth01((SunElevation(Sun) + 6.0) / 36.0);
	}

	// The atmosphere's sun reaches the ground through more air the lower it
	// stands: below 20 degrees it dims, blue first, so a low sun is warm.
	FVector SunThroughAir(const UDirectionalLightComponent& Sun)
	{
		const double Clear = Smooth01((SunElevation(Sun) + 2.0) / 22.0);
		// Clear lies between 0 and 1, so a larger exponent gives a smaller share. At 9 degrees
		// Clear is 0.5 and the channels come to about 0.71, 0.57 and 0.44; from -2 down all three
		// are zero.
		return FVector(std::sqrt(Clear), std::pow(Clear, 0.8), std::pow(Clear, 1.2));
	}

	// Moves each overridden setting from its current value towards the volume's by the weight, so
	// the order of calls matters. From a saturation of 1, volumes of 0 and then 2 at weight 0.5
	// give 0.5, then 1.25; the other way round they end at 0.75.
	void AddPost(const APostProcessVolume& Volume, FYelkScenePost& Post)
	{
		const FPostProcessSettings& S = Volume.Settings;
		const double Weight = FMath::Clamp(static_cast<double>(Volume.BlendWeight), 0.0, 1.0);
		if (S.bOverride_AutoExposureMinBrightness && S.bOverride_AutoExposureMaxBrightness)
		{
			const double Low = FMath::Min(S.AutoExposureMinBrightness, S.AutoExposureMaxBrightness);
			const double High = FMath::Max(S.AutoExposureMinBrightness, S.AutoExposureMaxBrightness);
			// Picks the exposure within the volume's range that is nearest the reference. A range
			// holding 0.1 gives a scale of 1; both bounds at 1.1 give 0.5, and both at -0.9 give
			// 2.
			const double Exposure = FMath::Clamp(ReferenceExposure, Low, High);
			const double Scale = std::exp2(FMath::Clamp(ReferenceExposure - Exposure, -20.0, 20.0));
			Post.ExposureScale += (Scale - Post.ExposureScale) * Weight;
		}
		if (S.bOverride_ColorSaturation)
		{
			Post.Saturation += (FMath::Max(static_cast<double>(S.ColorSaturation.X), 0.0) - Post.Saturation) * Weight;
		}
		if (S.bOverride_SceneColorTint)
		{
			const FVector Tint(FMath::Max(S.SceneColorTint.R, 0.0f), FMath::Max(S.SceneColorTint.G, 0.0f), FMath::Max(S.SceneColorTint.B, 0.0f));
			Post.Tint += (Tint - Post.Tint) * Weight;
		}
	}

	// The result points into the material itself, so it must not be used after that material is
	// gone. Null means the slot has no material or its sprite is off.
	const FYelkStandinSprite* SpriteOf(const UPrimitiveComponent& Primitive, int32 Slot)
	{
		UMaterialInterface* Material = Primitive.GetMaterial(Slot);
		const UMaterial* Base = Material ? Material->GetMaterial() : nullptr;
		return Base != nullptr && Base->StandinSprite.bEnabled ? &Base->StandinSprite : nullptr;
	}

	EBlendMode BlendOf(const UPrimitiveComponent& Primitive, int32 Slot)
	{
		UMaterialInterface* Material = Primitive.GetMaterial(Slot);
		const UMaterial* Base = Material ? Material->GetMaterial() : nullptr;
		return Base != nullptr ? Base->BlendMode : BLEND_Opaque;
	}

	double OpacityScaleOf(const UPrimitiveComponent& Primitive, int32 Slot)
	{
		UMaterialInterface* Material = Primitive.GetMaterial(Slot);
		const UMaterial* Base = Material ? Material->GetMaterial() : nullptr;
		// Only a dynamic instance sitting directly in the slot can scale opacity. Cast passes a
		// null material through as null, which the test below turns into 1.
		const UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Material);
		float Value = 1.0f;
		if (Base == nullptr || Instance == nullptr || Base->StandinOpacityParameter.IsNone() ||
			!Instance->GetScalarParameterValue(Base->StandinOpacityParameter, Value))
		{
			return 1.0;
		}
		// A parameter of 0.5 with a scale of 1.5 gives 0.75; a parameter of 1 would give 1.5 and
		// is held at 1.
		return FMath::Clamp(static_cast<double>(Value) * Base->StandinOpacityScale, 0.0, 1.0);
	}

	const UMaterial* BaseMaterialOf(const UPrimitiveComponent& Primitive, int32 Slot)
	{
		UMaterialInterface* Material = Primitive.GetMaterial(Slot);
		return Material ? Material->GetMaterial() : nullptr;
	}

	uint8 ToByte(double Value)
	{
		// Clamping comes before the conversion so that bright values stop at 255 instead of
		// overflowing the byte. Adding 0.5 rounds to nearest: 0.5 becomes 128.
		return static_cast<uint8>(std::floor(std::clamp(Value, 0.0, 1.0) * 255.0 + 0.5));
	}

	// A section whose material shades it: its vertices run through the
	// shader into a copy the section then points at. A lit section keeps its
	// albedo in the bytes; an unlit one may be brighter than 1 (an emissive
	// sky), so its bytes hold the colours over the largest channel, which
	// becomes the section's colour scale.
	void ShadeSection(const UWorld& World, const UPrimitiveComponent& Primitive, const UMaterial& Base, FYelkStandinSection& Section,
		FYelkSceneMesh& Mesh, double& OutColorScale)
	{
		const UMaterialInterface* Material = Primitive.GetMaterial(Section.MaterialSlot);
		std::vector<FYelkSceneMesh::FShadedVertex> Vertices(size_t(Section.NumVertices));
		std::vector<FYelkStandinShadeOutput> Outputs(size_t(Section.NumVertices));
		double Largest = 0.0;
		for (int32 Index = 0; Index < Section.NumVertices; ++Index)
		{
			// The index is widened first so that the byte offset of a large section does not
			// overflow 32 bits.
			const uint8* Vertex = Section.VertexBase + int64(Index) * Section.VertexStride;
			const FColor& Bytes = *reinterpret_cast<const FColor*>(Vertex + Section.ColorOffset);
			FYelkStandinShadeInput In;
			In.Position = *reinterpret_cast<const FVector*>(Vertex + Section.PositionOffset);
			In.Normal = *reinterpret_cast<const FVector*>(Vertex + Section.NormalOffset);
			In.VertexColor = FLinearColor(Bytes.R / 255.0f, Bytes.G / 255.0f, Bytes.B / 255.0f, Bytes.A / 255.0f);
			if (Section.UV0Offset >= 0)
			{
				In.UV0 = *reinterpret_cast<const FVector2D*>(Vertex + Section.UV0Offset);
			}
			// The shader gets the slot's own material, which may be an instance, although the
			// function it runs belongs to the base material.
			In.Material = Material;
			In.World = &World;
			FYelkStandinShadeOutput& Out = Outputs[size_t(Index)];
			Out = Base.StandinShade(In);
			Vertices[size_t(Index)].Position = In.Position;
			Vertices[size_t(Index)].Normal = In.Normal;
			Largest = std::max({ Largest, double(Out.Color.R), double(Out.Color.G), double(Out.Color.B) });
		}
		// With a largest channel of 4, an unlit channel of 2 is stored as 0.5, byte 128, and
		// scaled back by 4 later. An all-black section keeps 1 to avoid dividing by zero. Lit
		// colours above 1 are clipped.
		OutColorScale = Base.bStandinUnlit && Largest > 0.0 ? Largest : 1.0;
		for (size_t Index = 0; Index < Vertices.size(); ++Index)
		{
			const FYelkStandinShadeOutput& Out = Outputs[Index];
			Vertices[Index].Color = FColor(ToByte(Out.Color.R / OutColorScale), ToByte(Out.Color.G / OutColorScale),
				ToByte(Out.Color.B / OutColorScale), ToByte(Out.Opacity));
		}
		Mesh.ShadedVertices.push_back(std::move(Vertices));
		const std::vector<FYelkSceneMesh::FShadedVertex>& Kept = Mesh.ShadedVertices.back();
		// The source vertices are fully read by now, so the section can be turned to the copy. The
		// mesh owns that copy, so the section is usable only as long as the mesh lives. Base,
		// stride and offsets must change together.
		Section.VertexBase = reinterpret_cast<const uint8*>(Kept.data());
		Section.VertexStride = static_cast<int32>(sizeof(FYelkSceneMesh::FShadedVertex));
		Section.PositionOffset = static_cast<int32>(offsetof(FYelkSceneMesh::FShadedVertex, Position));
		Section.NormalOffset = static_cast<int32>(offsetof(FYelkSceneMesh::FShadedVertex, Normal));
		Section.ColorOffset = static_cast<int32>(offsetof(FYelkSceneMesh::FShadedVertex, Color));
		// The copy carries no texture coordinates, so the old offset would point into the wrong
		// data.
		Section.UV0Offset = -1;
	}

	bool IsShown(const UPrimitiveComponent& Primitive, const AActor& Owner, const FYelkStandinView& View)
	{
		if (!Primitive.IsRegistered() || !Primitive.IsVisible())
		{
			return false;
		}
		if (View.bUseShowOnlyList)
		{
			// With a show-only list, the capture and owner flags below are not consulted, but the
			// hidden list still wins.
			return View.ShowOnly.Contains(&Primitive) && !View.Hidden.Contains(&Primitive);
		}
		if (View.Hidden.Contains(&Primitive))
		{
			return false;
		}
		if (View.bSceneCapture ? Primitive.bHiddenInSceneCapture : Primitive.bVisibleInSceneCaptureOnly)
		{
			return false;
		}
		// Without a view actor nobody counts as the owner: owner-no-see primitives are shown and
		// only-owner-see ones are not.
		if (Primitive.bOwnerNoSee && View.ViewActor == &Owner)
		{
			return false;
		}
		return !(Primitive.bOnlyOwnerSee && View.ViewActor != &Owner);
	}
}

// The scene keeps raw pointers to primitives and to sprites inside materials, so it must be used
// while those still exist.
void YelkGatherRenderScene(const UWorld& World, const FYelkStandinView& View, FYelkRenderScene& OutScene)
{
	// Starting from an empty scene matters: sky ambient is summed and the first fog wins, so
	// leftovers would carry over.
	OutScene = FYelkRenderScene();
	TArray<const APostProcessVolume*> Volumes;
	TArray<const UPrimitiveComponent*> Drawn;
	bool bSkySun = false;
	for (AActor* Actor : World.GetActors())
	{
		if (Actor == nullptr || Actor->IsActorBeingDestroyed())
		{
			continue;
		}
		if (const APostProcessVolume* Volume = dynamic_cast<const APostProcessVolume*>(Actor))
		{
			// Bounded volumes are skipped, wherever the view stands.
			if (Volume->bEnabled && Volume->bUnbound)
			{
				Volumes.Add(Volume);
			}
		}
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (const ULightComponent* Light = dynamic_cast<const ULightComponent*>(Component))
			{
				// The sky follows its sun even when that light is switched off.
				const UDirectionalLightComponent* Directional = dynamic_cast<const UDirectionalLightComponent*>(Light);
				// The first registered sun in actor order sets the sky's brightness; later ones do
				// not change it.
				if (!bSkySun && Directional != nullptr && Directional->bAtmosphereSunLight && Directional->AtmosphereSunLightIndex == 0 &&
					Directional->IsRegistered())
				{
					bSkySun = true;
					OutScene.SkyBrightness = SkyBrightnessFor(*Directional);
				}
				if (IsDrawnLight(*Light))
				{
					AddLight(*Light, OutScene);
				}
			}
			else if (const USkyLightComponent* Sky = dynamic_cast<const USkyLightComponent*>(Component))
			{
				if (IsDrawnLight(*Sky) && View.ShowFlags.SkyLighting)
				{
					OutScene.SkyAmbient += Radiance(*Sky) * (SkyScale / LightScale);
				}
			}
			else if (const USkyAtmosphereComponent* Atmosphere = dynamic_cast<const USkyAtmosphereComponent*>(Component))
			{
				OutScene.bSkyAtmosphere |= Atmosphere->IsRegistered() && Atmosphere->IsVisible() && View.ShowFlags.Atmosphere;
			}
			else if (const UExponentialHeightFogComponent* Fog = dynamic_cast<const UExponentialHeightFogComponent*>(Component))
			{
				if (!OutScene.Fog.bEnabled && Fog->IsRegistered() && Fog->IsVisible() && View.ShowFlags.Fog)
				{
					SetFog(*Fog, OutScene.Fog);
				}
			}
			else if (const UPrimitiveComponent* Primitive = dynamic_cast<const UPrimitiveComponent*>(Component))
			{
				// Hiding an actor is tested for its primitives here, not for the lights and fog in
				// the branches above.
				if (Actor->IsHidden() || !IsShown(*Primitive, *Actor, View))
				{
					continue;
				}
				Drawn.Add(Primitive);
			}
		}
	}
	// Each primitive's mesh and the instances it shows are found on the
	// renderer's threads, then its drawings placed in the order the
	// primitives were met, spread over the threads again (an instanced
	// primitive may hold tens of thousands).
	std::vector<std::unique_ptr<FYelkSceneMesh>> Meshes(size_t(Drawn.Num()));
	std::vector<FTransform> ToWorlds(size_t(Drawn.Num()));
	// Per primitive: whether it is drawn by instances, and which.
	std::vector<uint8> bInstanced(size_t(Drawn.Num()), 0);
	std::vector<TArray<FTransform>> Instances(size_t(Drawn.Num()));
	// Each call writes only the slots of its own index, so no lock is needed. Material shaders run
	// in here too, and must therefore cope with being called from several threads at once.
	YelkParallelFor(Drawn.Num(), [&](int32 Index) {
		const UPrimitiveComponent* Primitive = Drawn[Index];
		auto Mesh = std::make_unique<FYelkSceneMesh>();
		Primitive->GetStandinSections(Mesh->Sections, false);
		if (Mesh->Sections.IsEmpty())
		{
			// Leaving the mesh slot null makes this primitive count for no items below.
			return;
		}
		// The copies of shaded sections must not move while sections point at them.
		Mesh->ShadedVertices.reserve(size_t(Mesh->Sections.Num()));
		// The lists filled here run parallel to Sections, so every pass must add exactly one entry
		// to each of them.
		for (FYelkStandinSection& Section : Mesh->Sections)
		{
			Mesh->Sprites.Add(SpriteOf(*Primitive, Section.MaterialSlot));
			Mesh->Blends.Add(BlendOf(*Primitive, Section.MaterialSlot));
			Mesh->OpacityScales.Add(OpacityScaleOf(*Primitive, Section.MaterialSlot));
			const UMaterial* Base = BaseMaterialOf(*Primitive, Section.MaterialSlot);
			double ColorScale = 1.0;
			if (Base != nullptr && Base->StandinShade)
			{
				ShadeSection(World, *Primitive, *Base, Section, *Mesh, ColorScale);
			}
			Mesh->Unlit.Add(Base != nullptr && Base->bStandinUnlit ? 1 : 0);
			Mesh->ColorScales.Add(ColorScale);
			Mesh->SoftQuads.Add(Base != nullptr && Base->bStandinSoftQuads ? 1 : 0);
			Mesh->TwoSided.Add(Base != nullptr && Base->TwoSided ? 1 : 0);
		}
		Mesh->Primitive = Primitive;
		ToWorlds[size_t(Index)] = Primitive->GetComponentTransform();
		// An instanced primitive is drawn once per instance it shows.
		bInstanced[size_t(Index)] = Primitive->GetStandinInstances(View.Location, Instances[size_t(Index)]) ? 1 : 0;
		Meshes[size_t(Index)] = std::move(Mesh);
	});
	// Where each primitive's drawings start among the items.
	std::vector<int32> FirstItem(size_t(Drawn.Num()) + 1, 0);
	// A running sum: a plain primitive, one without sections and one with 3 instances give 0, 1,
	// 1, 4. The last entry is the total.
	for (size_t Index = 0; Index < Meshes.size(); ++Index)
	{
		const int32 Count = Meshes[Index] == nullptr ? 0 : (bInstanced[Index] != 0 ? Instances[Index].Num() : 1);
		FirstItem[Index + 1] = FirstItem[Index] + Count;
	}
	// Sized once before the threads start, so they can write items in place without the array
	// growing.
	OutScene.Items.SetNum(FirstItem.back());
	// The items in runs; each finds the primitive its first item belongs to.
	constexpr int32 ItemsPerRun = 256;
	// Rounds up so a partial run is still drawn: 600 items make 3 runs, the last covering 512 to
	// 599, and no items make none.
	YelkParallelFor((FirstItem.back() + ItemsPerRun - 1) / ItemsPerRun, [&](int32 Run) {
		const int32 First = Run * ItemsPerRun;
		const int32 End = FMath::Min(First + ItemsPerRun, FirstItem.back());
		// Finds the last primitive starting at or before the item. With starts 0, 1, 1, 4, item 1
		// lands on primitive 2, passing over the empty primitive 1.
		size_t Primitive = size_t(std::upper_bound(FirstItem.begin(), FirstItem.end(), First) - FirstItem.begin()) - 1;
		for (int32 ItemIndex = First; ItemIndex < End; ++ItemIndex)
		{
			// A loop rather than a single step, because several primitives without items may
			// follow one another.
			while (ItemIndex >= FirstItem[Primitive + 1])
			{
				++Primitive;
			}
			FYelkSceneDrawItem& Item = OutScene.Items[ItemIndex];
			Item.Mesh = Meshes[Primitive].get();
			// The instance's transform is applied first, then the primitive's, as instances are
			// placed relative to their primitive.
			Item.ToWorld = bInstanced[Primitive] != 0 ? Instances[Primitive][ItemIndex - FirstItem[Primitive]] * ToWorlds[Primitive] : ToWorlds[Primitive];
		}
	});
	// Moving the owners leaves the meshes where they are in memory, so the pointers already stored
	// in the items stay valid.
	for (std::unique_ptr<FYelkSceneMesh>& Mesh : Meshes)
	{
		if (Mesh != nullptr)
		{
			OutScene.Meshes.push_back(std::move(Mesh));
		}
	}
	// What the sky light captures is the sky.
	OutScene.SkyAmbient *= OutScene.SkyBrightness;
	// Lower priority first, equal ones in actor order.
	Volumes.StableSort([](const APostProcessVolume* A, const APostProcessVolume* B) { return A->Priority < B->Priority; });
	for (const APostProcessVolume* Volume : Volumes)
	{
		// Running from low to high priority lets the higher one have the last word; at weight 1 it
		// fully replaces what came before.
		AddPost(*Volume, OutScene.Post);
	}
}
