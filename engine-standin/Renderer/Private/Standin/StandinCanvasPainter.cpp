#include "Standin/StandinCanvasPainter.h"

#include "Brushes/SlateColorBrush.h"
#include "Engine/Canvas.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/HUD.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/DrawElements.h"
#include "Standin/StandinMemo.h"
#include "Standin/StandinSlatePainter.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
	double EncodeSrgb(double Linear)
	{
		const double C = FMath::Clamp(Linear, 0.0, 1.0);
		if (C >= 1.0)
		{
			return 255.0;
		}
		const double Encoded = C <= 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055;
		return Encoded * 255.0;
	}

	uint8 Mix(uint8 Destination, double Source, double Alpha)
	{
		const double Value = Source * Alpha + static_cast<double>(Destination) * (1.0 - Alpha);
		return static_cast<uint8>(FMath::Clamp(std::floor(Value + 0.5), 0.0, 255.0));
	}

	// Edge function: positive when P lies left of A -> B in picture
	// coordinates (y down), twice the signed area of A, B, P.
	double Edge(const FVector2D& A, const FVector2D& B, double PX, double PY)
	{
		return (B.X - A.X) * (PY - A.Y) - (B.Y - A.Y) * (PX - A.X);
	}

	// A pixel centre exactly on an edge is taken by the triangle that runs
	// the edge one way and left to the one that runs it the other way.
	bool TakesTies(const FVector2D& A, const FVector2D& B)
	{
		const double DX = B.X - A.X;
		const double DY = B.Y - A.Y;
		return DY > 0.0 || (DY == 0.0 && DX < 0.0);
	}

	bool Inside(double E, bool bTies) { return E > 0.0 || (E == 0.0 && bTies); }

	// A texture the painter can sample: 8-bit BGRA with all its bytes, not
	// locked for writing; else null.
	const UTexture2D* Sampleable(const UTexture2D* Texture)
	{
		if (Texture == nullptr || !IsValid(Texture) || Texture->GetPixelFormat() != PF_B8G8R8A8 || Texture->GetPlatformData() == nullptr ||
			Texture->GetPlatformData()->Mips.Num() == 0 || Texture->GetSizeX() <= 0 || Texture->GetSizeY() <= 0)
		{
			return nullptr;
		}
		const FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
		if (Bulk.IsLocked() || Bulk.GetBulkDataSize() < int64(Texture->GetSizeX()) * Texture->GetSizeY() * 4)
		{
			return nullptr;
		}
		return Texture;
	}

	// The texel index along one axis for a texture coordinate, by the
	// addressing: wrap repeats, clamp holds the edge texel, mirror reflects.
	int32 TexelIndex(double Coordinate, int32 Size, TextureAddress Address)
	{
		const double Scaled = std::floor(Coordinate * Size);
		if (!std::isfinite(Scaled))
		{
			return 0;
		}
		const double Limited = FMath::Clamp(Scaled, -1.0e9, 1.0e9);
		int64 Index = static_cast<int64>(Limited);
		if (Address == TA_Clamp)
		{
			return static_cast<int32>(FMath::Clamp<int64>(Index, 0, Size - 1));
		}
		if (Address == TA_Mirror)
		{
			const int64 Period = 2 * int64(Size);
			Index = ((Index % Period) + Period) % Period;
			return static_cast<int32>(Index < Size ? Index : Period - 1 - Index);
		}
		return static_cast<int32>(((Index % Size) + Size) % Size);
	}

	// EncodeSrgb of the last channel value met: a triangle's pixels mostly
	// repeat the same colour, and the curve's power is the costly part.
	using FEncodeMemo = TYelkLastResultMemo<&EncodeSrgb>;

	// A canvas triangle turned to run one way round, with the pixels its
	// bounds reach and which of its edges take ties: worked out once, then
	// painted band by band.
	struct FSetUpTriangle
	{
		FVector2D P[3];
		FVector2D T[3];
		FLinearColor C[3];
		double Area = 0.0;
		int32 X0 = 0;
		int32 X1 = 0;
		int32 Y0 = 0;
		int32 Y1 = 0;
		bool bTies[3] = {};
	};

	// False when the triangle paints nothing.
	bool SetUpTriangle(const FCanvasUVTri& Triangle, const FYelkStandinImage& Image, FSetUpTriangle& Out)
	{
		FVector2D* P = Out.P;
		FVector2D* T = Out.T;
		FLinearColor* C = Out.C;
		P[0] = Triangle.V0_Pos;
		P[1] = Triangle.V1_Pos;
		P[2] = Triangle.V2_Pos;
		T[0] = Triangle.V0_UV;
		T[1] = Triangle.V1_UV;
		T[2] = Triangle.V2_UV;
		C[0] = Triangle.V0_Color;
		C[1] = Triangle.V1_Color;
		C[2] = Triangle.V2_Color;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			if (!std::isfinite(P[Corner].X) || !std::isfinite(P[Corner].Y))
			{
				return false;
			}
		}
		double Area = Edge(P[0], P[1], P[2].X, P[2].Y);
		if (Area == 0.0)
		{
			return false;
		}
		if (Area < 0.0)
		{
			std::swap(P[1], P[2]);
			std::swap(T[1], T[2]);
			std::swap(C[1], C[2]);
			Area = -Area;
		}
		Out.Area = Area;
		const double MinX = FMath::Min(P[0].X, FMath::Min(P[1].X, P[2].X));
		const double MaxX = FMath::Max(P[0].X, FMath::Max(P[1].X, P[2].X));
		const double MinY = FMath::Min(P[0].Y, FMath::Min(P[1].Y, P[2].Y));
		const double MaxY = FMath::Max(P[0].Y, FMath::Max(P[1].Y, P[2].Y));
		// Pixel x's centre is x + 0.5.
		Out.X0 = FMath::Max(static_cast<int32>(FMath::Clamp(std::floor(MinX - 0.5), -1.0, static_cast<double>(Image.Width))), 0);
		Out.X1 = static_cast<int32>(FMath::Clamp(std::floor(MaxX - 0.5) + 1.0, 0.0, static_cast<double>(Image.Width)));
		Out.Y0 = FMath::Max(static_cast<int32>(FMath::Clamp(std::floor(MinY - 0.5), -1.0, static_cast<double>(Image.Height))), 0);
		Out.Y1 = static_cast<int32>(FMath::Clamp(std::floor(MaxY - 0.5) + 1.0, 0.0, static_cast<double>(Image.Height)));
		Out.bTies[0] = TakesTies(P[1], P[2]);
		Out.bTies[1] = TakesTies(P[2], P[0]);
		Out.bTies[2] = TakesTies(P[0], P[1]);
		return Out.X0 < Out.X1 && Out.Y0 < Out.Y1;
	}

	void PaintTriangle(const FSetUpTriangle& Triangle, const UTexture2D* Texture, FYelkStandinImage& Image, const FYelkPaintRows& Rows)
	{
		const FVector2D* P = Triangle.P;
		const FVector2D* T = Triangle.T;
		const FLinearColor* C = Triangle.C;
		const double Area = Triangle.Area;
		const int32 SizeX = Texture != nullptr ? Texture->GetSizeX() : 0;
		const int32 SizeY = Texture != nullptr ? Texture->GetSizeY() : 0;
		const uint8* Texels = Texture != nullptr ? Texture->GetPlatformData()->Mips[0].BulkData.GetStandinBytes().GetData() : nullptr;
		const bool bTies0 = Triangle.bTies[0];
		const bool bTies1 = Triangle.bTies[1];
		const bool bTies2 = Triangle.bTies[2];
		FEncodeMemo EncodeR;
		FEncodeMemo EncodeG;
		FEncodeMemo EncodeB;
		for (int32 Y = FMath::Max(Triangle.Y0, Rows.Top); Y < FMath::Min(Triangle.Y1, Rows.Bottom); ++Y)
		{
			const double PY = Y + 0.5;
			for (int32 X = Triangle.X0; X < Triangle.X1; ++X)
			{
				const double PX = X + 0.5;
				const double E0 = Edge(P[1], P[2], PX, PY);
				const double E1 = Edge(P[2], P[0], PX, PY);
				const double E2 = Edge(P[0], P[1], PX, PY);
				if (!Inside(E0, bTies0) || !Inside(E1, bTies1) || !Inside(E2, bTies2))
				{
					continue;
				}
				const double W0 = E0 / Area;
				const double W1 = E1 / Area;
				const double W2 = E2 / Area;
				const double R = C[0].R * W0 + C[1].R * W1 + C[2].R * W2;
				const double G = C[0].G * W0 + C[1].G * W1 + C[2].G * W2;
				const double B = C[0].B * W0 + C[1].B * W1 + C[2].B * W2;
				double A = FMath::Clamp(C[0].A * W0 + C[1].A * W1 + C[2].A * W2, 0.0, 1.0);
				double SR = EncodeR(R);
				double SG = EncodeG(G);
				double SB = EncodeB(B);
				if (Texels != nullptr)
				{
					// Texels are sRGB bytes as the picture's are; the blended
					// colour tints them as the image boxes' tint does.
					const double U = T[0].X * W0 + T[1].X * W1 + T[2].X * W2;
					const double V = T[0].Y * W0 + T[1].Y * W1 + T[2].Y * W2;
					const int32 TX = TexelIndex(U, SizeX, Texture->AddressX);
					const int32 TY = TexelIndex(V, SizeY, Texture->AddressY);
					const uint8* Texel = &Texels[(size_t(TY) * size_t(SizeX) + size_t(TX)) * 4];
					SB = Texel[0] * (SB / 255.0);
					SG = Texel[1] * (SG / 255.0);
					SR = Texel[2] * (SR / 255.0);
					A = (Texel[3] / 255.0) * A;
				}
				if (A <= 0.0)
				{
					continue;
				}
				FColor& Pixel = Image.Pixels[Y * Image.Width + X];
				Pixel.R = Mix(Pixel.R, SR, A);
				Pixel.G = Mix(Pixel.G, SG, A);
				Pixel.B = Mix(Pixel.B, SB, A);
				Pixel.A = 255;
			}
		}
	}
}

void YelkPaintCanvas(const UCanvas& Canvas, FYelkStandinImage& InOutImage)
{
	if (InOutImage.Width <= 0 || InOutImage.Height <= 0 || InOutImage.Pixels.Num() != InOutImage.Width * InOutImage.Height)
	{
		return;
	}
	const FVector2D Viewport(InOutImage.Width, InOutImage.Height);
	const FSlateColorBrush White(FLinearColor::White);
	// Texts, tiles and textures draw as the Slate painter's elements, each
	// item's on its own so the canvas's order holds; triangles are set up.
	// All made once; then every band of rows paints what reaches it, in the
	// canvas's order.
	const TArray<FYelkCanvasItem>& Items = Canvas.GetStandinItems();
	std::vector<std::unique_ptr<FSlateWindowElementList>> Lists;
	TArray<const FSlateDrawElement*> Elements;
	std::vector<FSetUpTriangle> Triangles;
	std::vector<const UTexture2D*> TriangleTextures;
	// Job by job in the canvas's order: an element (index into Elements) or,
	// when negative, a triangle (-1 - its index into Triangles).
	std::vector<int32> Jobs;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		const FYelkCanvasItem& Item = Items[Index];
		if (Item.Kind == EYelkCanvasItemKind::Triangles)
		{
			const UTexture2D* Texture = Sampleable(Item.Texture);
			for (const FCanvasUVTri& Triangle : Item.Triangles)
			{
				FSetUpTriangle SetUp;
				if (SetUpTriangle(Triangle, InOutImage, SetUp))
				{
					Jobs.push_back(-1 - static_cast<int32>(Triangles.size()));
					Triangles.push_back(SetUp);
					TriangleTextures.push_back(Texture);
				}
			}
			continue;
		}
		auto One = std::make_unique<FSlateWindowElementList>(Viewport);
		const FPaintGeometry Geometry(Item.Position, Item.Size);
		if (Item.Kind == EYelkCanvasItemKind::Text)
		{
			FSlateDrawElement::MakeText(*One, 0, Geometry, Item.Text, Item.Font, ESlateDrawEffect::None, Item.Colour);
		}
		else if (Item.Kind == EYelkCanvasItemKind::Texture)
		{
			FSlateBrush Brush;
			Brush.DrawAs = ESlateBrushDrawType::Image;
			Brush.SetResourceObject(const_cast<UTexture2D*>(Item.Texture));
			FSlateDrawElement::MakeBox(*One, 0, Geometry, &Brush, ESlateDrawEffect::None, Item.Colour);
		}
		else
		{
			FSlateDrawElement::MakeBox(*One, 0, Geometry, &White, ESlateDrawEffect::None, Item.Colour);
		}
		for (const FSlateDrawElement* Element : One->GetSortedElements())
		{
			Jobs.push_back(Elements.Num());
			Elements.Add(Element);
		}
		Lists.push_back(std::move(One));
	}
	const FYelkSlatePaintList Painted(Elements, InOutImage);
	TArray<FYelkPaintRows> JobRows;
	JobRows.Reserve(static_cast<int32>(Jobs.size()));
	for (const int32 Job : Jobs)
	{
		if (Job >= 0)
		{
			JobRows.Add(Painted.GetRows(Job));
		}
		else
		{
			const FSetUpTriangle& Triangle = Triangles[size_t(-1 - Job)];
			JobRows.Add(FYelkPaintRows{ Triangle.Y0, Triangle.Y1 });
		}
	}
	YelkPaintJobsInBands(InOutImage, JobRows, [&](int32 Index, const FYelkPaintRows& Rows) {
		const int32 Job = Jobs[size_t(Index)];
		if (Job >= 0)
		{
			Painted.Paint(Job, InOutImage, Rows);
		}
		else
		{
			PaintTriangle(Triangles[size_t(-1 - Job)], TriangleTextures[size_t(-1 - Job)], InOutImage, Rows);
		}
	});
}

void YelkPaintPlayerHud(const UWorld* World, FYelkStandinImage& InOutImage)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	AHUD* Hud = Player ? Player->GetHUD() : nullptr;
	if (Hud == nullptr || !IsValid(Hud) || !Hud->bShowHUD)
	{
		return;
	}
	UCanvas Canvas;
	Canvas.Init(InOutImage.Width, InOutImage.Height);
	Hud->PostRender(&Canvas);
	YelkPaintCanvas(Canvas, InOutImage);
}
