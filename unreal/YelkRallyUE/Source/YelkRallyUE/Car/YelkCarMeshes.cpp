#include "Car/YelkCarMeshes.h"

#include "GameData/YelkCatalog.h"
#include "Settings/YelkIniText.h"
#include "Track/YelkMeshLibrary.h"

#include <cmath>

namespace
{
	constexpr double MaxWheelSize = 1000.0; // game units

	double FiniteOrZero(const TSharedPtr<FJsonValue>& Value)
	{
		double Number = 0.0;
		return Value.IsValid() && Value->TryGetNumber(Number) && std::isfinite(Number) ? Number : 0.0;
	}

	// Appends every section of From to Out's section of its class, its
	// triangle indices shifted past the vertices already there.
	void AppendSection(FYelkMeshBuffers& Target, const FYelkMeshBuffers& From)
	{
		const int32 Shift = Target.Vertices.Num();
		Target.Vertices.Append(From.Vertices);
		Target.Normals.Append(From.Normals);
		Target.Colors.Append(From.Colors);
		Target.UV0.Append(From.UV0);
		for (const int32 Index : From.Triangles)
		{
			Target.Triangles.Add(Index + Shift);
		}
	}

	// The rim design's mesh: its ":s" variant for a ":s" wheel when the
	// library holds it, else its plain mesh.
	FString DesignMesh(const FYelkMeshLibrary& Library, const FYelkWheelDesign& Design, const FString& HighDetailMesh)
	{
		if (HighDetailMesh.EndsWith(TEXT(":s"), ESearchCase::IgnoreCase) && Library.HasMesh(Design.MeshS))
		{
			return Design.MeshS;
		}
		return Design.Mesh;
	}

	// The design's rim in the finish, recoloured and moved into Out.
	bool BuildDesignedWheel(const FYelkMeshLibrary& Library, const FString& HighDetailMesh, const FYelkWheelDesign& Design,
		const FYelkWheelFinish& Finish, int32 QuarterTurns, const FVector& Scale, FYelkSectionMap& Out)
	{
		FYelkSectionMap Rim;
		if (!AppendLibraryMeshScaled(Library, DesignMesh(Library, Design, HighDetailMesh), QuarterTurns, FVector::ZeroVector, Rim,
				true, Scale, true, nullptr))
		{
			return false;
		}
		FLinearColor FinishColour = FLinearColor::FromSRGBColor(FColor(Finish.Color.R, Finish.Color.G, Finish.Color.B, 255));
		FinishColour.A = Finish.Color.A / 255.0f;
		const int32 RimClass = FYelkCatalog::Get().RimClass;
		for (auto& Section : Rim)
		{
			int32 Class = Section.Key;
			if (Class == RimClass)
			{
				for (FLinearColor& Colour : Section.Value.Colors)
				{
					Colour = FinishColour;
				}
				Class = Finish.MaterialClass;
			}
			AppendSection(Out.FindOrAdd(Class), Section.Value);
		}
		return true;
	}
}

namespace YelkCarJson
{
	double Number(const FJsonObject& Object, const TCHAR* Key)
	{
		return FiniteOrZero(Object.TryGetField(Key));
	}

	bool Vector3(const FJsonObject& Object, const TCHAR* Key, FVector& Out)
	{
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Object.TryGetArrayField(Key, Values) || Values == nullptr || Values->Num() < 3)
		{
			return false;
		}
		Out = FVector(FiniteOrZero((*Values)[0]), FiniteOrZero((*Values)[1]), FiniteOrZero((*Values)[2]));
		return true;
	}

	TArray<TSharedPtr<FJsonObject>> Objects(const FJsonObject& Object, const TCHAR* Key)
	{
		TArray<TSharedPtr<FJsonObject>> Out;
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Object.TryGetArrayField(Key, Values) || Values == nullptr)
		{
			return Out;
		}
		for (const TSharedPtr<FJsonValue>& Value : *Values)
		{
			const TSharedPtr<FJsonObject>* Entry = nullptr;
			if (Value.IsValid() && Value->TryGetObject(Entry) && Entry != nullptr && Entry->IsValid())
			{
				Out.Add(*Entry);
			}
		}
		return Out;
	}

	const FJsonObject* HighDetail(const FJsonObject& Wheel)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		return Wheel.TryGetObjectField(TEXT("hd"), Object) && Object != nullptr && Object->IsValid() ? Object->Get() : nullptr;
	}

	int32 QuarterTurns(const FJsonObject& HighDetailWheel)
	{
		// Only the two low bits turn a mesh; truncation first keeps -1 a
		// quarter turn back, as the mesh appender reads it.
		return YelkTruncToInt32(Number(HighDetailWheel, TEXT("rot"))) & 3;
	}

	bool FacesBackwards(const FJsonObject& Description)
	{
		const TArray<TSharedPtr<FJsonValue>>* Axis = nullptr;
		if (Description.TryGetArrayField(TEXT("forward"), Axis) && Axis != nullptr)
		{
			return Axis->Num() == 3 && FiniteOrZero((*Axis)[2]) < 0.0;
		}
		return Number(Description, TEXT("forward")) < 0.0;
	}
}

bool BuildWheelMesh(const FYelkMeshLibrary& Library, const FJsonObject& HighDetailWheel, const FYelkWheelChoice* Choice,
	FYelkSectionMap& Out)
{
	// The unit wheel's size and turn.
	const FString Mesh = HighDetailWheel.GetStringField(TEXT("mesh"));
	// A wheel is never bigger than a tile; the bound keeps a damaged file's
	// sizes from throwing vertices out of any view's number range.
	const double Radius = FMath::Clamp(YelkCarJson::Number(HighDetailWheel, TEXT("radius")), -MaxWheelSize, MaxWheelSize);
	const double Width = FMath::Clamp(YelkCarJson::Number(HighDetailWheel, TEXT("width")), -MaxWheelSize, MaxWheelSize);
	const FVector Scale(Width, Radius, Radius);
	const int32 Turns = YelkCarJson::QuarterTurns(HighDetailWheel);

	// The wheel look, when the catalogue knows both its parts.
	if (Choice != nullptr)
	{
		const FYelkCatalog& Catalog = FYelkCatalog::Get();
		const FYelkWheelDesign* Design = Catalog.FindDesign(Choice->Design);
		const FYelkWheelFinish* Finish = Catalog.FindFinish(Choice->Finish);
		if (Design != nullptr && Finish != nullptr && BuildDesignedWheel(Library, Mesh, *Design, *Finish, Turns, Scale, Out))
		{
			return true;
		}
	}
	// Otherwise the "hd" mesh as it is.
	return AppendLibraryMeshScaled(Library, Mesh, Turns, FVector::ZeroVector, Out, true, Scale, true, nullptr);
}
