// The thumbnail rasteriser: a height-buffer rasteriser of the placed meshes
// seen from above at twice the output resolution, one light, then a 2×
// downsample, the road highlight and the start and finish marks.
#include "Track/YelkTrackThumbs.h"

#include <cmath>
#include <vector>

namespace
{
	constexpr int32 Out = FYelkTrackThumbs::Size;
	constexpr int32 Work = 2 * Out;
	// A working cell is 200 engine units, an output pixel 400; the picture
	// always covers 30 tiles of 1024 game units.
	constexpr double CellsPerUnit = 0.005;
	constexpr double PixelsPerUnit = 0.0025;
	constexpr double WorldEdge = 153600.0;
	const FColor Background(60, 120, 50, 255);
	constexpr float NoHeight = -1e9f;

	// The light, in engine axes: (-0.42, 0.42, 0.8) made a unit vector.
	const double LightLength = std::sqrt(0.9928);
	const double LightX = -0.42 / LightLength;
	const double LightY = 0.42 / LightLength;
	const double LightZ = 0.8 / LightLength;

	struct FWorkBuffers
	{
		std::vector<FColor> Colour;
		std::vector<float> Height;
		std::vector<uint8> Road;
	};

	// (x, y) to (-y, x) per quarter turn: the game's turn in engine axes.
	void Turn(int32 QuarterTurns, double& X, double& Y)
	{
		for (int32 Turn = 0; Turn < (QuarterTurns & 3); ++Turn)
		{
			const double OldX = X;
			X = -Y;
			Y = OldX;
		}
	}

	// Working rows count from the track's far edge, as the layout's rows do.
	double RowOf(double EngineY) { return (WorldEdge + EngineY) * CellsPerUnit; }

	// A cell range from coordinates, clamped to the buffers in floating point.
	bool CellRange(double Min, double Max, int32& OutFirst, int32& OutLast)
	{
		const double First = FMath::Max(0.0, std::floor(Min));
		const double Last = FMath::Min(double(Work - 1), std::ceil(Max));
		if (!(First <= Last))
		{
			return false;
		}
		OutFirst = static_cast<int32>(First);
		OutLast = static_cast<int32>(Last);
		return true;
	}

	// The triangles, job by job, into the working buffers.
	void DrawTriangles(const TArray<FYelkThumbJob>& Jobs, FWorkBuffers& Buffers)
	{
		for (const FYelkThumbJob& Job : Jobs)
		{
			const FYelkThumbMesh& Mesh = *Job.Mesh;
			const int32 Count = FMath::Min(Mesh.Positions.Num(), FMath::Min(Mesh.Normals.Num(), Mesh.Colors.Num()));
			for (int32 T = 0; 3 * T + 2 < Count; ++T)
			{
				// Corners on the working grid, with their heights.
				double SX[3], SY[3], H[3];
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					const FVector3f& P = Mesh.Positions[3 * T + Corner];
					double X = P.X;
					double Y = P.Y;
					Turn(Job.QuarterTurns, X, Y);
					SX[Corner] = (X + Job.X) * CellsPerUnit;
					SY[Corner] = RowOf(Y + Job.Y);
					H[Corner] = double(P.Z) + Job.Z;
				}
				const double A = (SX[1] - SX[0]) * (SY[2] - SY[0]) - (SX[2] - SX[0]) * (SY[1] - SY[0]);
				if (!(std::fabs(A) >= 1e-4) || !std::isfinite(A))
				{
					continue;
				}
				int32 C0, C1, R0, R1;
				if (!CellRange(FMath::Min(SX[0], FMath::Min(SX[1], SX[2])), FMath::Max(SX[0], FMath::Max(SX[1], SX[2])), C0, C1) ||
					!CellRange(FMath::Min(SY[0], FMath::Min(SY[1], SY[2])), FMath::Max(SY[0], FMath::Max(SY[1], SY[2])), R0, R1))
				{
					continue;
				}
				// Shade by the first corner's normal, turned, facing up.
				const FVector3f& N = Mesh.Normals[3 * T];
				double NX = N.X;
				double NY = N.Y;
				double NZ = N.Z;
				Turn(Job.QuarterTurns, NX, NY);
				if (NZ < 0.0)
				{
					NX = -NX;
					NY = -NY;
					NZ = -NZ;
				}
				const double Shade =
					FMath::Clamp((NX * LightX + NY * LightY + NZ * LightZ) * 0.58 / LightZ + 0.42, 0.35, 1.18);
				const FColor& Base = Mesh.Colors[3 * T];
				auto Lit = [Shade](uint8 Channel) { return static_cast<uint8>(FMath::Min(Channel * Shade, 255.0)); };
				const FColor Colour(Lit(Base.R), Lit(Base.G), Lit(Base.B), 255);
				const uint8 bRoad = (FMath::Abs(int32(Base.R) - 73) <= 2 && FMath::Abs(int32(Base.G) - 73) <= 2 &&
									 FMath::Abs(int32(Base.B) - 73) <= 2) ? 1 : 0;
				// Cells whose centres the triangle covers; the higher surface wins,
				// a later one also within 0.5 units below.
				for (int32 Row = R0; Row <= R1; ++Row)
				{
					const double Y = Row + 0.5;
					for (int32 Column = C0; Column <= C1; ++Column)
					{
						const double X = Column + 0.5;
						const double W0 = ((SX[1] - X) * (SY[2] - Y) - (SY[1] - Y) * (SX[2] - X)) / A;
						const double W1 = ((SY[0] - Y) * (SX[2] - X) - (SX[0] - X) * (SY[2] - Y)) / A;
						const double W2 = 1.0 - W0 - W1;
						if (W0 < 0.0 || W1 < 0.0 || W2 < 0.0)
						{
							continue;
						}
						const size_t Cell = size_t(Row) * Work + size_t(Column);
						const double Height = H[0] * W0 + H[1] * W1 + H[2] * W2;
						if (Height >= double(Buffers.Height[Cell]) - 0.5)
						{
							Buffers.Height[Cell] = static_cast<float>(FMath::Max(Height, double(Buffers.Height[Cell])));
							Buffers.Colour[Cell] = Colour;
							Buffers.Road[Cell] = bRoad;
						}
					}
				}
			}
		}
	}

	// Each output pixel: the mean of its four working cells, and their road cover.
	void Downsample(const FWorkBuffers& Buffers, TArray<FColor>& Pixels, std::vector<float>& Cover)
	{
		for (int32 I = 0; I < Out; ++I)
		{
			for (int32 J = 0; J < Out; ++J)
			{
				const size_t Cells[4] = { size_t(2 * I) * Work + 2 * J, size_t(2 * I) * Work + 2 * J + 1,
					size_t(2 * I + 1) * Work + 2 * J, size_t(2 * I + 1) * Work + 2 * J + 1 };
				int32 R = 0, G = 0, B = 0, Road = 0;
				for (const size_t Cell : Cells)
				{
					R += Buffers.Colour[Cell].R;
					G += Buffers.Colour[Cell].G;
					B += Buffers.Colour[Cell].B;
					Road += Buffers.Road[Cell];
				}
				Pixels[I * Out + J] = FColor(uint8(R / 4), uint8(G / 4), uint8(B / 4), 255);
				Cover[size_t(I) * Out + J] = Road * 0.25f;
			}
		}
	}

	// The road becomes light grey and the ground within 3.6 pixels darkens.
	void HighlightRoad(TArray<FColor>& Pixels, const std::vector<float>& Cover)
	{
		const TArray<FColor> Source = Pixels;
		for (int32 I = 0; I < Out; ++I)
		{
			for (int32 J = 0; J < Out; ++J)
			{
				double Inner = 0.0;
				double Outer = 0.0;
				for (int32 DY = -3; DY <= 3; ++DY)
				{
					for (int32 DX = -3; DX <= 3; ++DX)
					{
						const int32 Y = I + DY;
						const int32 X = J + DX;
						if (Y < 0 || Y >= Out || X < 0 || X >= Out)
						{
							continue;
						}
						const double C = Cover[size_t(Y) * Out + X];
						if (C <= 0.0)
						{
							continue;
						}
						const double D = std::sqrt(double(DX * DX + DY * DY));
						Inner = FMath::Max(Inner, FMath::Clamp(2.2 - D, 0.0, 1.0) * C);
						Outer = FMath::Max(Outer, FMath::Clamp(3.6 - D, 0.0, 1.0) * C);
					}
				}
				if (Outer <= 0.0)
				{
					continue;
				}
				const FColor& Was = Source[I * Out + J];
				auto Mix = [Inner, Outer](uint8 Channel, double Target) {
					const double V = Channel * (1.0 - 0.55 * Outer);
					return static_cast<uint8>((Target - V) * Inner + V);
				};
				Pixels[I * Out + J] = FColor(Mix(Was.R, 217.0), Mix(Was.G, 212.0), Mix(Was.B, 199.0), 255);
			}
		}
	}

	// A pixel bound of a mark, truncated toward zero and kept on the picture.
	int32 MarkBound(double Value)
	{
		return static_cast<int32>(FMath::Clamp(Value, 0.0, double(Out - 1)));
	}

	// White discs in black rings at the start and finish pieces.
	void DrawFinishMarks(const TArray<FYelkThumbJob>& Jobs, TArray<FColor>& Pixels)
	{
		for (const FYelkThumbJob& Job : Jobs)
		{
			if (!Job.bFinish)
			{
				continue;
			}
			const double CX = Job.X * PixelsPerUnit;
			const double CY = (WorldEdge + Job.Y) * PixelsPerUnit;
			if (!std::isfinite(CX) || !std::isfinite(CY) || CX + 6.6 < 0.0 || CY + 6.6 < 0.0 || CX - 6.6 > Out || CY - 6.6 > Out)
			{
				continue;
			}
			for (int32 Row = MarkBound(CY - 6.6); Row <= MarkBound(CY + 6.6); ++Row)
			{
				for (int32 Column = MarkBound(CX - 6.6); Column <= MarkBound(CX + 6.6); ++Column)
				{
					const double DX = Column + 0.5 - CX;
					const double DY = Row + 0.5 - CY;
					const double D = std::sqrt(DX * DX + DY * DY);
					const double A = FMath::Clamp(6.0 - D, 0.0, 1.0);
					if (A <= 0.0)
					{
						continue;
					}
					const double V = FMath::Clamp(4.6 - D, 0.0, 1.0) * 255.0;
					FColor& Pixel = Pixels[Row * Out + Column];
					auto Mix = [A, V](uint8 Channel) { return static_cast<uint8>((V - Channel) * A + Channel); };
					Pixel = FColor(Mix(Pixel.R), Mix(Pixel.G), Mix(Pixel.B), 255);
				}
			}
		}
	}
}

void FYelkTrackThumbs::RenderOnWorker(const TArray<FYelkThumbJob>& Jobs, TArray<FColor>& Pixels)
{
	FWorkBuffers Buffers;
	Buffers.Colour.assign(size_t(Work) * Work, Background);
	Buffers.Height.assign(size_t(Work) * Work, NoHeight);
	Buffers.Road.assign(size_t(Work) * Work, 0);
	TArray<FYelkThumbJob> Valid;
	for (const FYelkThumbJob& Job : Jobs)
	{
		if (Job.Mesh.IsValid())
		{
			Valid.Add(Job);
		}
	}
	DrawTriangles(Valid, Buffers);

	Pixels.SetNum(Out * Out);
	std::vector<float> Cover(size_t(Out) * Out, 0.0f);
	Downsample(Buffers, Pixels, Cover);
	HighlightRoad(Pixels, Cover);
	DrawFinishMarks(Valid, Pixels);
}
