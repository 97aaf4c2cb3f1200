/*
 * Turns a world and a view into the flat lists the renderer draws from: draw items, lights, summed
 * sky ambient and one fog. YelkGatherRenderScene goes through the actors and their components
 * once, sorts each component by its type and hands it to the helpers above it, which filter it or
 * convert its settings into the renderer's units. The order of the lists follows that walk. Draw
 * items keep a plain pointer to their primitive, so the scene must not be used after those
 * components are gone.
 */
#include "Standin/StandinScene.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/World.h"

namespace
{
	// Scale from the game's light intensities to the renderer's radiance: a
	// sun of 10 lux straight above lights a face as its own colour.
	constexpr double LightScale = 0.1;
	// Takes the place of LightScale for sky lights. Radiance has already multiplied by 0.1, so the
	// gathering multiplies by 0.35 / 0.1 = 3.5, and an intensity of 1 ends up as 0.35 times the
	// colour.
	constexpr double SkyScale = 0.35;

	FVector Radiance(const ULightComponentBase& Light)
	{
		const FLinearColor Color = Light.GetLightColor();
		const double Scale = static_cast<double>(Light.Intensity) * LightScale;
		return FVector(Color.R * Scale, Color.G * Scale, Color.B * Scale);
	}

	bool IsDrawnLight(const ULightComponentBase& Light)
	{
		// A light of zero or negative intensity is left out altogether, so it takes up no entry in
		// the list.
		return Light.IsRegistered() && Light.IsVisible() && Light.bAffectsWorld && Light.Intensity > 0.0f;
	}

	void AddLight(const ULightComponent& Light, FYelkRenderScene& Scene)
	{
		FYelkSceneLight Entry;
		Entry.Channels = Light.LightingChannels;
		Entry.Radiance = Radiance(Light);
		Entry.Direction = Light.GetForwardVector();
		Entry.Position = Light.GetComponentLocation();
		// The test for a spot light is nested because a spot light is also a point light: it takes
		// its radius and falloff here and then adds its cone.
		if (const UPointLightComponent* Point = dynamic_cast<const UPointLightComponent*>(&Light))
		{
			Entry.Kind = FYelkSceneLight::EKind::Point;
			Entry.Radius = FMath::Max(static_cast<double>(Point->AttenuationRadius), 1.0);
			Entry.FalloffExponent = Point->bUseInverseSquaredFalloff ? 2.0 : FMath::Max(static_cast<double>(Point->LightFalloffExponent), 0.0);
			if (const USpotLightComponent* Spot = dynamic_cast<const USpotLightComponent*>(&Light))
			{
				Entry.Kind = FYelkSceneLight::EKind::Spot;
				const double Outer = FMath::Clamp(static_cast<double>(Spot->OuterConeAngle), 0.0, 89.0);
				// The inner angle is held within the outer one, so CosInner is never below
				// CosOuter: an outer angle of 40 with an inner one of 60 gives 40 for both.
				const double Inner = FMath::Clamp(static_cast<double>(Spot->InnerConeAngle), 0.0, Outer);
				Entry.CosOuter = std::cos(FMath::DegreesToRadians(Outer));
				Entry.CosInner = std::cos(FMath::DegreesToRadians(Inner));
			}
		}
		else if (dynamic_cast<const UDirectionalLightComponent*>(&Light) == nullptr)
		{
			// Neither a point nor a directional light, so nothing is added. A directional light
			// passes and keeps the entry's default Kind.
			return;
		}
		Scene.Lights.Add(Entry);
	}

	void SetFog(const UExponentialHeightFogComponent& Fog, FYelkSceneFog& Out)
	{
		Out.bEnabled = true;
		Out.Height = Fog.GetComponentLocation().Z;
		// Negative settings count as 0. A density of 0.02 becomes an extinction of 0.000002 per
		// unit.
		Out.Extinction = FMath::Max(static_cast<double>(Fog.FogDensity), 0.0) / 10000.0;
		Out.Falloff = FMath::Max(static_cast<double>(Fog.FogHeightFalloff), 0.0) / 1000.0;
		Out.StartDistance = FMath::Max(static_cast<double>(Fog.StartDistance), 0.0);
		Out.MaxOpacity = FMath::Clamp(static_cast<double>(Fog.FogMaxOpacity), 0.0, 1.0);
		const FLinearColor& C = Fog.FogInscatteringLuminance;
		Out.Color = FVector(FMath::Max(C.R, 0.0f), FMath::Max(C.G, 0.0f), FMath::Max(C.B, 0.0f));
	}

	bool IsShown(const UPrimitiveComponent& Primitive, const AActor& Owner, const FYelkStandinView& View)
	{
		if (!Primitive.IsRegistered() || !Primitive.IsVisible())
		{
			return false;
		}
		// With a show-only list, that list and Hidden decide alone; the scene-capture and owner
		// flags below are not looked at.
		if (View.bUseShowOnlyList)
		{
			return View.ShowOnly.Contains(&Primitive) && !View.Hidden.Contains(&Primitive);
		}
		if (View.Hidden.Contains(&Primitive))
		{
			return false;
		}
		// A scene capture leaves out what is hidden from captures; any other view leaves out what
		// is meant for captures only.
		if (View.bSceneCapture ? Primitive.bHiddenInSceneCapture : Primitive.bVisibleInSceneCaptureOnly)
		{
			return false;
		}
		if (Primitive.bOwnerNoSee && View.ViewActor == &Owner)
		{
			return false;
		}
		// Primitives for their owner only are dropped unless the view belongs to that very actor,
		// including when the view has no actor.
		return !(Primitive.bOnlyOwnerSee && View.ViewActor != &Owner);
	}
}

void YelkGatherRenderScene(const UWorld& World, const FYelkStandinView& View, FYelkRenderScene& OutScene)
{
	// Starts from an empty scene, so nothing from an earlier call stays in OutScene.
	OutScene = FYelkRenderScene();
	for (AActor* Actor : World.GetActors())
	{
		if (Actor == nullptr || Actor->IsActorBeingDestroyed())
		{
			continue;
		}
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (const ULightComponent* Light = dynamic_cast<const ULightComponent*>(Component))
			{
				if (IsDrawnLight(*Light))
				{
					AddLight(*Light, OutScene);
				}
			}
			else if (const USkyLightComponent* Sky = dynamic_cast<const USkyLightComponent*>(Component))
			{
				if (IsDrawnLight(*Sky) && View.ShowFlags.SkyLighting)
				{
					// Several sky lights add up.
					OutScene.SkyAmbient += Radiance(*Sky) * (SkyScale / LightScale);
				}
			}
			else if (const USkyAtmosphereComponent* Atmosphere = dynamic_cast<const USkyAtmosphereComponent*>(Component))
			{
				OutScene.bSkyAtmosphere |= Atmosphere->IsRegistered() && Atmosphere->IsVisible() && View.ShowFlags.Atmosphere;
			}
			else if (const UExponentialHeightFogComponent* Fog = dynamic_cast<const UExponentialHeightFogComponent*>(Component))
			{
				// The first fog that qualifies in actor order wins; later ones are ignored because
				// bEnabled is then set.
				if (!OutScene.Fog.bEnabled && Fog->IsRegistered() && Fog->IsVisible() && View.ShowFlags.Fog)
				{
					SetFog(*Fog, OutScene.Fog);
				}
			}
			else if (const UPrimitiveComponent* Primitive = dynamic_cast<const UPrimitiveComponent*>(Component))
			{
				// A hidden actor loses only its primitives. Its lights, sky and fog are handled in
				// the branches above, which don't ask IsHidden.
				if (Actor->IsHidden() || !IsShown(*Primitive, *Actor, View))
				{
					continue;
				}
				FYelkSceneDrawItem Item;
				Primitive->GetStandinSections(Item.Sections, false);
				if (Item.Sections.IsEmpty())
				{
					continue;
				}
				Item.Primitive = Primitive;
				Item.ToWorld = Primitive->GetComponentTransform();
				// An instanced primitive is drawn once per instance it shows.
				TArray<FTransform> Instances;
				// False means the primitive is not instanced and is drawn once at its own
				// transform. True with an empty array draws nothing.
				if (!Primitive->GetStandinInstances(View.Location, Instances))
				{
					OutScene.Items.Add(MoveTemp(Item));
					continue;
				}
				for (const FTransform& Instance : Instances)
				{
					FYelkSceneDrawItem Copy = Item;
					// The instance's transform applies first, then the component's: an instance at
					// X 10 in an unrotated component at X 100 with scale 2 lands at X 120.
					Copy.ToWorld = Instance * Item.ToWorld;
					OutScene.Items.Add(MoveTemp(Copy));
				}
			}
		}
	}
}
