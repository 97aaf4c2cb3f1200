/*
 * Turns parsed JSON into one flat triangle list, and a car's boxes into corner points.
 * BuildCollisionView wraps the output list and its cap in an FBuilder and hands that to the
 * ground, the instances and the layer pieces in turn. Each stage reads its fields through small
 * typed readers that answer null, zero or a default for bad input, builds its shape in a local
 * frame, moves it with an FPlacement and ends in FBuilder::Add, which enforces the cap. The Full
 * tests along the way merely end loops early. ReadCarBoxes shares the readers but uses no builder.
 */
#include "Debug/YelkCollisionView.h"

#include "Dom/JsonValue.h"

#include <cmath>

namespace
{
	using FJsonArray = TArray<TSharedPtr<FJsonValue>>;

	// Every number read from the files is finite and within this magnitude,
	// so sums and products of a few of them stay finite and the view's
	// later integer keys (eighths of a unit) stay in range.
	constexpr double MaxCoordinate = 1.0e9;
	// A solid's convex hull is drawn as a fan of every pair of its points;
	// more points than this are no hull anyone made by hand.
	constexpr int32 MaxConvexPoints = 256;
	constexpr double Pi = 3.14159265358979323846;

	double Sanitise(double Value)
	{
		// This test has to come before the clamp: NaN compares false with both limits and would
		// pass through it. Infinity also becomes 0, not the limit, while 5e9 becomes 1e9.
		if (!std::isfinite(Value))
		{
			return 0.0;
		}
		return Value < -MaxCoordinate ? -MaxCoordinate : (Value > MaxCoordinate ? MaxCoordinate : Value);
	}

	// Tests the stored type instead of trying a conversion, so the text "12" is no number here,
	// although Unreal's JSON values can convert numeric text.
	bool IsNumber(const TSharedPtr<FJsonValue>& Value) { return Value.IsValid() && Value->Type == EJson::Number; }

	// An entry of an array as a number: 0 when it is missing or no number.
	double NumberAt(const FJsonArray& Array, int32 Index)
	{
		if (Index < 0 || Index >= Array.Num() || !IsNumber(Array[Index]))
		{
			return 0.0;
		}
		return Sanitise(Array[Index]->AsNumber());
	}

	// The result points into the object's own storage, so it is usable only while that object
	// lives. Null stands for a missing key and for a value of another type alike.
	const FJsonArray* ArrayField(const FJsonObject& Object, const TCHAR* Key)
	{
		const FJsonArray* Array = nullptr;
		return Object.TryGetArrayField(Key, Array) ? Array : nullptr;
	}

	const FJsonObject* ObjectField(const FJsonObject& Object, const FString& Key)
	{
		const TSharedPtr<FJsonObject>* Found = nullptr;
		return Object.TryGetObjectField(Key, Found) && Found->IsValid() ? Found->Get() : nullptr;
	}

	// Null covers an empty pointer, a JSON null and any other type, so callers can skip a bad
	// entry with one test.
	const FJsonObject* ObjectOf(const TSharedPtr<FJsonValue>& Value)
	{
		const TSharedPtr<FJsonObject>* Found = nullptr;
		return Value.IsValid() && Value->Type == EJson::Object && Value->TryGetObject(Found) && Found->IsValid() ? Found->Get()
																											  : nullptr;
	}

	// Default is used only when the key is missing or holds no number: a 0 in the file stays 0.
	// Default itself is returned without clamping.
	double NumberField(const FJsonObject& Object, const TCHAR* Key, double Default)
	{
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
		return IsNumber(Value) ? Sanitise(Value->AsNumber()) : Default;
	}

	// Bad input gives empty text, which SurfaceFromName answers with Unknown and which matches no
	// instance kind or solid type.
	FString StringField(const FJsonObject& Object, const TCHAR* Key)
	{
		FString Text;
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
		if (Value.IsValid() && Value->Type == EJson::String)
		{
			Value->TryGetString(Text);
		}
		return Text;
	}

	// "rot": a whole number of quarter turns; anything unreadable is none.
	int32 QuarterTurnsField(const FJsonObject& Object)
	{
		int32 Turns = 0;
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(TEXT("rot"));
		if (!IsNumber(Value) || !Value->TryGetNumber(Turns))
		{
			return 0;
		}
		// The low two bits are the turn modulo 4, for negative counts too: 5 becomes 1, and -1
		// becomes 3, since one turn back equals three forward.
		return Turns & 3;
	}

	// Three numbers from Index on; (0, 0, 0) when the array is shorter.
	FVector ReadVec3(const FJsonArray* Array, int32 Index)
	{
		// A short array is refused whole, but a bad entry in a long enough one costs only itself:
		// [1, "a", 3] reads as (1, 0, 3), [1, 2] as (0, 0, 0).
		if (Array == nullptr || Index < 0 || Array->Num() - Index < 3)
		{
			return FVector::ZeroVector;
		}
		return FVector(NumberAt(*Array, Index), NumberAt(*Array, Index + 1), NumberAt(*Array, Index + 2));
	}

	FVector ReadVec3Field(const FJsonObject& Object, const TCHAR* Key) { return ReadVec3(ArrayField(Object, Key), 0); }

	// A bad entry is stored as 0 instead of being dropped, because the callers find coordinates by
	// position and a gap would shift all the later ones.
	void ReadNumbers(const FJsonArray* Array, TArray<double>& Out)
	{
		Out.Reset();
		if (Array == nullptr)
		{
			return;
		}
		Out.Reserve(Array->Num());
		for (int32 I = 0; I < Array->Num(); ++I)
		{
			Out.Add(NumberAt(*Array, I));
		}
	}

	// Quarter turns about the vertical axis, (x, z) to (z, −x) each.
	FVector Turn(FVector P, int32 QuarterTurns)
	{
		// Swapping and negating coordinates keeps the turn free of the rounding that sines and
		// cosines would bring. One turn takes (1, 0, 0) to (0, 0, -1), a second takes that to (-1,
		// 0, 0).
		for (int32 I = 0; I < (QuarterTurns & 3); ++I)
		{
			P = FVector(P.Z, P.Y, -P.X);
		}
		return P;
	}

	// Normalised when long enough; unchanged when already of length 1; the
	// zero vector when (nearly) zero.
	FVector UnitOr0(const FVector& V, double MinSquared)
	{
		// MinSquared is compared with the squared length, so a limit of 0.00000001 means a length
		// of 0.0001.
		const double S = V.SizeSquared();
		if (S < MinSquared)
		{
			return FVector::ZeroVector;
		}
		return S == 1.0 ? V : V / std::sqrt(S);
	}

	// Lets each kind of shape choose what a missing or unrecognised name means: road for planes
	// and grids, StaticSolid for solids.
	uint8 SurfaceOr(uint8 Surface, uint8 Fallback) { return Surface == YelkCollisionSurface::Unknown ? Fallback : Surface; }

	// The list under construction, with its cap.
	struct FBuilder
	{
		TArray<FYelkCollisionTriangle>& Out;
		// Triangles that may still be added. It starts at MaxTriangles and only counts down; a
		// start of 0 or less means nothing is added.
		int32 Room;

		bool Full() const { return Room <= 0; }
		void Add(const FVector& A, const FVector& B, const FVector& C, uint8 Surface)
		{
			// The test sits here so that shapes adding many triangles in a row need none of their
			// own. The cut can therefore fall in the middle of a shape.
			if (Room <= 0)
			{
				return;
			}
			--Room;
			FYelkCollisionTriangle& T = Out.AddDefaulted_GetRef();
			T.A = A;
			T.B = B;
			T.C = C;
			T.Surface = Surface;
		}
	};

	// Placement of a piece: turned, then moved.
	struct FPlacement
	{
		int32 Turns = 0;
		FVector Offset = FVector::ZeroVector;
		// The turn is about the piece's own origin, so it must come before the offset; the other
		// way round would swing the piece about the world's origin. With one turn and offset (100,
		// 0, 0), point (1, 0, 0) lands at (100, 0, -1).
		FVector Apply(const FVector& P) const { return Turn(P, Turns) + Offset; }
	};

	// --- Tile grid -------------------------------------------------------

	void AddGround(const FJsonObject& Track, FBuilder& B)
	{
		int32 Columns = YelkCollisionGridTiles;
		int32 Rows = YelkCollisionGridTiles;
		const FJsonArray* Tiles = ArrayField(Track, TEXT("tiles"));
		// Both sizes must be numbers, or the grid keeps its full default size in both directions.
		if (Tiles != nullptr && Tiles->Num() >= 2 && IsNumber((*Tiles)[0]) && IsNumber((*Tiles)[1]))
		{
			// A damaged file could ask for any grid; the game's tracks are
			// never larger than the classic one.
			auto Clamp = [](double V) { return int32(V < 0.0 ? 0.0 : (V > YelkCollisionGridTiles ? YelkCollisionGridTiles : V)); };
			// Fractions are cut off, so 12.7 gives 12 columns. A negative size becomes 0, which
			// leaves the track without ground.
			Columns = Clamp(NumberAt(*Tiles, 0));
			Rows = Clamp(NumberAt(*Tiles, 1));
		}
		const double W = NumberField(Track, TEXT("tile"), 1024.0);
		for (int32 R = 0; R < Rows; ++R)
		{
			for (int32 Col = 0; Col < Columns; ++Col)
			{
				const double X0 = Col * W, X1 = (Col + 1) * W, Z0 = R * W, Z1 = (R + 1) * W;
				// The two triangles share the diagonal from (X0, Z0) to (X1, Z1). At most 30 x 30
				// x 2 = 1800 come from here, so the loops skip the Full test and let Add refuse
				// what no longer fits.
				B.Add(FVector(X0, 0, Z0), FVector(X1, 0, Z0), FVector(X1, 0, Z1), YelkCollisionSurface::Grass);
				B.Add(FVector(X0, 0, Z0), FVector(X1, 0, Z1), FVector(X0, 0, Z1), YelkCollisionSurface::Grass);
			}
		}
	}

	// --- Element meshes --------------------------------------------------

	// One collision mesh, reduced to the triangles it draws: every index
	// checked, flagged triangles dropped. Built once per mesh and build, so
	// a piece placed many times costs its kept triangles only.
	struct FElementMesh
	{
		TArray<FVector> Corners; // three per kept triangle, in the mesh's frame
		TArray<uint8> Surfaces;  // one per kept triangle
	};

	// A vertex index of "t": a whole number naming a complete vertex of "v".
	// Indices below 0 are as bad as those past the end.
	bool VertexIndex(const FJsonArray& T, int32 At, int32 VertexCount, int32& Out)
	{
		if (!IsNumber(T[At]))
		{
			return false;
		}
		const double V = T[At]->AsNumber();
		// Written as a negated range test so that NaN fails it too. With 4 vertices, 3 passes
		// while -1, 4 and 2.5 are refused. Out is written only on success.
		if (!(V >= 0.0 && V < double(VertexCount)) || std::floor(V) != V)
		{
			return false;
		}
		Out = int32(V);
		return true;
	}

	void PrepareElementMesh(const FJsonObject& Mesh, FElementMesh& Out)
	{
		TArray<double> V;
		ReadNumbers(ArrayField(Mesh, TEXT("v")), V);
		// Left-over numbers are ignored: 11 numbers make 3 vertices. Every index below this count
		// thus has all three of its coordinates in V.
		const int32 VertexCount = V.Num() / 3;
		const FJsonArray* T = ArrayField(Mesh, TEXT("t"));
		const FJsonArray* S = ArrayField(Mesh, TEXT("s"));
		const FJsonArray* F = ArrayField(Mesh, TEXT("f"));
		if (T == nullptr)
		{
			return;
		}
		// Tri is the triangle's number in the file and advances for skipped triangles as well,
		// because "s" and "f" are indexed by it. One or two indices left at the end are ignored.
		for (int32 First = 0, Tri = 0; T->Num() - First >= 3; First += 3, ++Tri)
		{
			// A missing, short or non-numeric "f" leaves the triangle drawn.
			if (F != nullptr && Tri < F->Num() && IsNumber((*F)[Tri]))
			{
				// Bit 0 of the flags: the triangle is not drawn.
				const double Flags = std::trunc(NumberAt(*F, Tri));
				// NumberAt has already limited the value to 1e9 either way, so the cast cannot
				// overflow. Flags of 3 drop the triangle, flags of 2 keep it.
				if ((int64(Flags) & 1) != 0)
				{
					continue;
				}
			}
			int32 K[3];
			if (!VertexIndex(*T, First, VertexCount, K[0]) || !VertexIndex(*T, First + 1, VertexCount, K[1])
				|| !VertexIndex(*T, First + 2, VertexCount, K[2]))
			{
				continue;
			}
			uint8 Surface = YelkCollisionSurface::Road;
			if (S != nullptr && Tri < S->Num() && IsNumber((*S)[Tri]))
			{
				const double Value = NumberAt(*S, Tri);
				// Clamped before the cast so that a large value cannot wrap round: 300 gives 255.
				// The lower limit keeps Unknown out: 0 gives 1, which is road.
				Surface = uint8(Value < 1.0 ? 1.0 : (Value > 255.0 ? 255.0 : Value));
			}
			for (int32 I = 0; I < 3; ++I)
			{
				Out.Corners.Add(FVector(V[3 * K[I]], V[3 * K[I] + 1], V[3 * K[I] + 2]));
			}
			// Added together with the three corners, so that Corners stays three times as long as
			// Surfaces; AddElement relies on that when it indexes both.
			Out.Surfaces.Add(Surface);
		}
	}

	// Faces whose unit normal is nearly horizontal are walls and kerb sides
	// whatever their surface: the view marks them as steep.
	bool IsSteep(const FVector& A, const FVector& B, const FVector& C)
	{
		// With a limit of 0.2, a face counts as steep when it leans less than about 11.5 degrees
		// from the vertical. The absolute value makes the corner order irrelevant. A triangle with
		// almost no area gets the zero normal and so counts as steep too.
		const FVector N = UnitOr0((B - A) ^ (C - A), 0.00000001);
		return std::abs(N.Y) <= 0.2;
	}

	// The state of one AddInstances call. The two maps hold meshes already read, so repeated
	// placements do not go through the JSON again; they go away with the call.
	struct FInstanceContext
	{
		const FYelkCollisionSources& Sources;
		FBuilder& Builder;
		TMap<FString, FElementMesh> ElementMeshes;
		TMap<FString, TArray<double>> TerrainMeshes;
	};

	void AddElement(FInstanceContext& Ctx, const FString& MeshName, const FPlacement& Place)
	{
		int32 Colon = INDEX_NONE;
		if (Ctx.Sources.Meshes == nullptr || !MeshName.FindChar(TEXT(':'), Colon))
		{
			return;
		}
		// Only what follows the first colon is looked up in the meshes: "a:b" asks for "b". A name
		// without a colon draws nothing.
		const FString Name = MeshName.Mid(Colon + 1);
		FElementMesh* Mesh = Ctx.ElementMeshes.Find(Name);
		if (Mesh == nullptr)
		{
			const FJsonObject* Json = ObjectField(*Ctx.Sources.Meshes, Name);
			if (Json == nullptr)
			{
				return;
			}
			// The pointer goes into the map's storage, which a later Add may move, so it must not
			// be kept beyond this call. A mesh without usable triangles stays in the map as an
			// empty entry, while a missing one is looked up again for each placement.
			Mesh = &Ctx.ElementMeshes.Add(Name);
			PrepareElementMesh(*Json, *Mesh);
		}
		for (int32 Tri = 0; Tri < Mesh->Surfaces.Num() && !Ctx.Builder.Full(); ++Tri)
		{
			const FVector A = Place.Apply(Mesh->Corners[3 * Tri]);
			const FVector B = Place.Apply(Mesh->Corners[3 * Tri + 1]);
			const FVector C = Place.Apply(Mesh->Corners[3 * Tri + 2]);
			Ctx.Builder.Add(A, B, C, IsSteep(A, B, C) ? YelkCollisionSurface::SteepFace : Mesh->Surfaces[Tri]);
		}
	}

	void AddTerrain(FInstanceContext& Ctx, const FString& MeshName, const FPlacement& Place)
	{
		TArray<double>* V = Ctx.TerrainMeshes.Find(MeshName);
		if (V == nullptr)
		{
			// FindTerrain may be left unset, in which case no terrain is drawn.
			const FJsonObject* Mesh = Ctx.Sources.FindTerrain ? Ctx.Sources.FindTerrain(MeshName) : nullptr;
			if (Mesh == nullptr)
			{
				return;
			}
			V = &Ctx.TerrainMeshes.Add(MeshName);
			ReadNumbers(ArrayField(*Mesh, TEXT("v")), *V);
		}
		// Terrain has no index list: each nine numbers of "v" are one triangle. Twenty numbers
		// give two triangles, and the last two numbers are ignored.
		for (int32 I = 0; V->Num() - I >= 9 && !Ctx.Builder.Full(); I += 9)
		{
			const double* P = V->GetData() + I;
			Ctx.Builder.Add(Place.Apply(FVector(P[0], P[1], P[2])), Place.Apply(FVector(P[3], P[4], P[5])),
				Place.Apply(FVector(P[6], P[7], P[8])), YelkCollisionSurface::Grass);
		}
	}

	void AddInstances(const FYelkCollisionSources& Sources, const FJsonArray& Instances, FBuilder& B)
	{
		FInstanceContext Ctx{Sources, B, {}, {}};
		for (const TSharedPtr<FJsonValue>& Value : Instances)
		{
			const FJsonObject* Instance = ObjectOf(Value);
			if (B.Full())
			{
				return;
			}
			if (Instance == nullptr)
			{
				continue;
			}
			const FString Kind = StringField(*Instance, TEXT("kind"));
			const FString Mesh = StringField(*Instance, TEXT("mesh"));
			// A missing "rot" or "p" leaves the piece unturned or at the origin; it is still
			// drawn.
			const FPlacement Place{QuarterTurnsField(*Instance), ReadVec3Field(*Instance, TEXT("p"))};
			if (Kind.Equals(TEXT("elem"), ESearchCase::IgnoreCase))
			{
				AddElement(Ctx, Mesh, Place);
			}
			else if (Kind.Equals(TEXT("terrain"), ESearchCase::IgnoreCase))
			{
				AddTerrain(Ctx, Mesh, Place);
			}
		}
	}

	// --- Custom pieces of the layer ---------------------------------------

	void AddPlanes(const FJsonArray& Surfaces, const FPlacement& Place, FBuilder& B)
	{
		for (const TSharedPtr<FJsonValue>& Value : Surfaces)
		{
			const FJsonObject* Entry = ObjectOf(Value);
			const FJsonObject* Plane = Entry != nullptr ? ObjectField(*Entry, TEXT("plane")) : nullptr;
			const FJsonArray* Poly = Entry != nullptr ? ArrayField(*Entry, TEXT("poly")) : nullptr;
			if (Plane == nullptr || Poly == nullptr || Poly->Num() <= 2)
			{
				continue;
			}
			const FVector O = ReadVec3Field(*Plane, TEXT("p"));
			const FVector N = ReadVec3Field(*Plane, TEXT("n"));
			// A vertical plane has no height over the ground's (x, z).
			if (std::abs(N.Y) < 0.000001)
			{
				continue;
			}
			const uint8 Surface = SurfaceOr(SurfaceFromName(StringField(*Entry, TEXT("surf"))), YelkCollisionSurface::Road);
			auto Point = [&](int32 I) {
				const FJsonArray* Pair = nullptr;
				const bool bPair = (*Poly)[I].IsValid() && (*Poly)[I]->Type == EJson::Array && (*Poly)[I]->TryGetArray(Pair);
				// A malformed pair reads as (0, 0) but keeps its place in the outline.
				const double X = bPair ? NumberAt(*Pair, 0) : 0.0;
				const double Z = bPair ? NumberAt(*Pair, 1) : 0.0;
				// Solves the plane equation for the height at (X, Z). Only ratios of N count, so
				// it need not have length 1. With O (0, 10, 0), N (1, 2, 0) and X 4, Y is 10 - 4 /
				// 2 = 8. A nearly vertical plane can give a huge quotient, hence the clamp.
				const double Y = Sanitise(O.Y - ((X - O.X) * N.X + (Z - O.Z) * N.Z) / N.Y);
				return Place.Apply(FVector(X, Y, Z));
			};
			const FVector P0 = Point(0);
			FVector Previous = Point(1);
			// A fan from corner 0, which expects a convex outline: five corners give three
			// triangles.
			for (int32 I = 2; I < Poly->Num() && !B.Full(); ++I)
			{
				const FVector Next = Point(I);
				B.Add(P0, Previous, Next, Surface);
				Previous = Next;
			}
		}
	}

	void AddGrids(const FJsonArray& Grids, const FPlacement& Place, FBuilder& B)
	{
		for (const TSharedPtr<FJsonValue>& Value : Grids)
		{
			const FJsonObject* Grid = ObjectOf(Value);
			const FJsonArray* X = Grid != nullptr ? ArrayField(*Grid, TEXT("x")) : nullptr;
			const FJsonArray* Z = Grid != nullptr ? ArrayField(*Grid, TEXT("z")) : nullptr;
			const FJsonArray* H = Grid != nullptr ? ArrayField(*Grid, TEXT("h")) : nullptr;
			if (X == nullptr || Z == nullptr || H == nullptr || X->Num() < 2 || Z->Num() < 2)
			{
				continue;
			}
			// The heights bound the cell counts, so a huge "nx" cannot run
			// ahead of the data the file really holds.
			const double NxValue = std::trunc(NumberField(*Grid, TEXT("nx"), 0.0));
			const double NzValue = std::trunc(NumberField(*Grid, TEXT("nz"), 0.0));
			if (!(NxValue >= 1.0 && NzValue >= 1.0 && NxValue < H->Num() && NzValue < H->Num()))
			{
				continue;
			}
			const int64 Nx = int64(NxValue), Nz = int64(NzValue);
			// Heights belong to the grid's points, one more than the cells in each direction: 2 x
			// 3 cells need 3 x 4 = 12. With fewer the whole grid is left out; extra ones are
			// ignored.
			if ((Nx + 1) * (Nz + 1) > H->Num())
			{
				continue;
			}
			const double X0 = NumberAt(*X, 0), Z0 = NumberAt(*Z, 0);
			// "x" and "z" hold the start and end of the grid: from 0 to 100 with 4 cells, the step
			// is 25.
			const double Dx = (NumberAt(*X, 1) - X0) / double(Nx), Dz = (NumberAt(*Z, 1) - Z0) / double(Nz);
			const uint8 Surface = SurfaceOr(SurfaceFromName(StringField(*Grid, TEXT("surf"))), YelkCollisionSurface::Road);
			auto G = [&](int64 C, int64 R) {
				// Heights run along x first, then row by row. With Nx 4, column 3 of row 2 is
				// entry 2 x 5 + 3 = 13.
				return Place.Apply(FVector(X0 + C * Dx, NumberAt(*H, int32(R * (Nx + 1) + C)), Z0 + R * Dz));
			};
			for (int64 R = 0; R < Nz && !B.Full(); ++R)
			{
				for (int64 C = 0; C < Nx && !B.Full(); ++C)
				{
					B.Add(G(C, R + 1), G(C + 1, R + 1), G(C + 1, R), Surface);
					B.Add(G(C, R + 1), G(C + 1, R), G(C, R), Surface);
				}
			}
		}
	}

	void AddBox(const FJsonObject& Solid, const FVector& S, const FPlacement& Place, uint8 Surface, FBuilder& B)
	{
		const FVector Half = ReadVec3Field(Solid, TEXT("half"));
		FVector Corner[8];
		for (int32 K = 0; K < 8; ++K)
		{
			// Bit 2 of K picks the side along x, bit 1 along y and bit 0 along z, so corner 5 is
			// (+x, -y, +z). The Faces table depends on this numbering.
			Corner[K] = Place.Apply(FVector((K & 4) ? S.X + Half.X : S.X - Half.X, (K & 2) ? S.Y + Half.Y : S.Y - Half.Y,
				(K & 1) ? S.Z + Half.Z : S.Z - Half.Z));
		}
		// Each row goes round one face, neighbours differing in a single bit, so that corners 0,
		// 1, 2 and 0, 2, 3 of the row cover it without overlap.
		static constexpr int32 Faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
		for (const auto& F : Faces)
		{
			B.Add(Corner[F[0]], Corner[F[1]], Corner[F[2]], Surface);
			B.Add(Corner[F[0]], Corner[F[2]], Corner[F[3]], Surface);
		}
	}

	void AddSphere(const FJsonObject& Solid, const FVector& S, const FPlacement& Place, uint8 Surface, FBuilder& B)
	{
		const double R = NumberField(Solid, TEXT("r"), 0.0);
		constexpr int32 Segments = 10, Bands = 6;
		auto Point = [&](int32 Lon, int32 Lat) {
			const double L = Lon * (2.0 * Pi / Segments);
			// Lat runs from the lowest point at -90 degrees to the highest at +90 in steps of 30,
			// Lon round the vertical in steps of 36. That makes 6 x 10 x 2 = 120 triangles; at
			// each pole one of every two shrinks to a line.
			const double A = -0.5 * Pi + Lat * (Pi / Bands);
			return Place.Apply(S + FVector(std::cos(A) * std::cos(L), std::sin(A), std::cos(A) * std::sin(L)) * R);
		};
		for (int32 Lat = 0; Lat < Bands; ++Lat)
		{
			for (int32 Lon = 0; Lon < Segments; ++Lon)
			{
				const FVector P00 = Point(Lon, Lat), P10 = Point(Lon + 1, Lat);
				const FVector P01 = Point(Lon, Lat + 1), P11 = Point(Lon + 1, Lat + 1);
				B.Add(P00, P10, P11, Surface);
				B.Add(P00, P11, P01, Surface);
			}
		}
	}

	void AddCylinder(const FJsonObject& Solid, const FVector& S, const FPlacement& Place, uint8 Surface, FBuilder& B)
	{
		const FVector A = UnitOr0(ReadVec3Field(Solid, TEXT("axis")), 0.000000001);
		const double Radius = NumberField(Solid, TEXT("radius"), 0.0);
		// A single number here, half the length along the axis; AddBox reads three numbers from
		// the same key.
		const double HalfLength = NumberField(Solid, TEXT("half"), 0.0);
		// H only has to be clearly off the axis, or the cross product below would vanish. An axis
		// within about 26 degrees of the vertical therefore takes x instead of y.
		const FVector H = std::abs(A.Y) >= 0.9 ? FVector(1, 0, 0) : FVector(0, 1, 0);
		const FVector U = UnitOr0(A ^ H, 0.000000001);
		// A and U are perpendicular and of length 1, so V needs no normalising. A missing axis
		// makes all three zero, and every point then falls on the centre.
		const FVector V = A ^ U;
		constexpr int32 Segments = 14;
		auto Point = [&](double Side, int32 I) {
			const double T = I * (2.0 * Pi / Segments);
			return Place.Apply(S + A * (Side * HalfLength) + (U * std::cos(T) + V * std::sin(T)) * Radius);
		};
		// Draws the side wall alone, 14 x 2 = 28 triangles, and leaves both ends open.
		for (int32 I = 0; I < Segments; ++I)
		{
			const FVector P0 = Point(-1.0, I), P1 = Point(-1.0, I + 1), Q0 = Point(1.0, I), Q1 = Point(1.0, I + 1);
			B.Add(P0, P1, Q1, Surface);
			B.Add(P0, Q1, Q0, Surface);
		}
	}

	void AddConvex(const FJsonObject& Solid, const FPlacement& Place, uint8 Surface, FBuilder& B)
	{
		const FJsonArray* Pts = ArrayField(Solid, TEXT("pts"));
		// The triangles grow with the square of the points: n points give n(n - 1) / 2, so 8 give
		// 28 and the largest allowed 256 give 32640.
		if (Pts == nullptr || Pts->Num() < 3 || Pts->Num() > MaxConvexPoints)
		{
			return;
		}
		TArray<FVector> P;
		FVector Sum = FVector::ZeroVector;
		for (const TSharedPtr<FJsonValue>& Value : *Pts)
		{
			const FJsonArray* Point = nullptr;
			const bool bArray = Value.IsValid() && Value->Type == EJson::Array && Value->TryGetArray(Point);
			// The points are in the piece's frame, without the "c" centre the other solids use. A
			// malformed point counts as the piece's origin and still pulls on the mean below.
			P.Add(Place.Apply(ReadVec3(bArray ? Point : nullptr, 0)));
			Sum += P.Last();
		}
		const FVector M = Sum / double(P.Num());
		for (int32 A = 0; A < P.Num() && !B.Full(); ++A)
		{
			for (int32 C = A + 1; C < P.Num(); ++C)
			{
				B.Add(M, P[A], P[C], Surface);
			}
		}
	}

	void AddSolids(const FJsonArray& Solids, const FPlacement& Place, FBuilder& B)
	{
		for (const TSharedPtr<FJsonValue>& Value : Solids)
		{
			const FJsonObject* Solid = ObjectOf(Value);
			if (Solid == nullptr || B.Full())
			{
				continue;
			}
			const FString Type = StringField(*Solid, TEXT("type"));
			// A dynamic body keeps its own surface id even when "surf" names another.
			const uint8 Surface = StringField(*Solid, TEXT("body")).Equals(TEXT("dynamic"), ESearchCase::IgnoreCase)
				? YelkCollisionSurface::DynamicBody
				: SurfaceOr(SurfaceFromName(StringField(*Solid, TEXT("surf"))), YelkCollisionSurface::StaticSolid);
			const FJsonArray* Centre = ArrayField(*Solid, TEXT("c"));
			const FVector S = ReadVec3(Centre, 0);
			if (Type == TEXT("box"))
			{
				AddBox(*Solid, S, Place, Surface, B);
			}
			else if (Type == TEXT("sphere"))
			{
				AddSphere(*Solid, S, Place, Surface, B);
			}
			else if (Type == TEXT("cylinder"))
			{
				AddCylinder(*Solid, S, Place, Surface, B);
			}
			else if (Type == TEXT("convex"))
			{
				AddConvex(*Solid, Place, Surface, B);
			}
		}
	}

	void AddLayerPieces(const FJsonObject& Layer, FBuilder& B)
	{
		const FJsonObject* Pieces = ObjectField(Layer, TEXT("pieces"));
		const FJsonArray* Placed = ArrayField(Layer, TEXT("placed"));
		if (Pieces == nullptr || Placed == nullptr)
		{
			return;
		}
		for (const TSharedPtr<FJsonValue>& Value : *Placed)
		{
			const FJsonObject* Entry = ObjectOf(Value);
			if (Entry == nullptr || B.Full())
			{
				continue;
			}
			// A piece is described once under its id and may be placed many times; an unknown id
			// is skipped.
			const FJsonObject* Piece = ObjectField(*Pieces, StringField(*Entry, TEXT("id")));
			const FJsonObject* Collision = Piece != nullptr ? ObjectField(*Piece, TEXT("collision")) : nullptr;
			if (Collision == nullptr)
			{
				continue;
			}
			// "te" is the tile column, "ts" the row counted from the far edge
			// of the grid; a piece sits at the centre of its tile.
			const double Te = NumberField(*Entry, TEXT("te"), 0.0);
			const double Ts = NumberField(*Entry, TEXT("ts"), 0.0);
			// Te 2 and ts 3 give x = 2 x 1024 + 512 = 2560 and z = (29 - 3) x 1024 + 512 = 27136.
			// The tile numbers are not limited to the grid: te -1 puts the piece at x = -512.
			const FPlacement Place{QuarterTurnsField(*Entry),
				FVector(Te * 1024.0 + 512.0, 0.0, ((YelkCollisionGridTiles - 1) - Ts) * 1024.0 + 512.0)};
			if (const FJsonArray* Surfaces = ArrayField(*Collision, TEXT("surfaces")))
			{
				AddPlanes(*Surfaces, Place, B);
			}
			if (const FJsonArray* Grids = ArrayField(*Collision, TEXT("grids")))
			{
				AddGrids(*Grids, Place, B);
			}
			if (const FJsonArray* Solids = ArrayField(*Collision, TEXT("solids")))
			{
				AddSolids(*Solids, Place, B);
			}
		}
	}
}

uint8 SurfaceFromName(const FString& Name)
{
	static const struct
	{
		const TCHAR* Name;
		uint8 Surface;
	} Names[] = {{TEXT("road"), YelkCollisionSurface::Road}, {TEXT("asphalt"), YelkCollisionSurface::Road},
		{TEXT("dirt"), YelkCollisionSurface::Dirt}, {TEXT("ice"), YelkCollisionSurface::Ice},
		{TEXT("grass"), YelkCollisionSurface::Grass}, {TEXT("water"), YelkCollisionSurface::Water}};
	for (const auto& Entry : Names)
	{
		if (Name.Equals(Entry.Name, ESearchCase::IgnoreCase))
		{
			return Entry.Surface;
		}
	}
	// Also the answer for empty text. SurfaceOr takes it as the sign to use its fallback.
	return YelkCollisionSurface::Unknown;
}

void BuildCollisionView(const FYelkCollisionSources& Sources, TArray<FYelkCollisionTriangle>& Out)
{
	// Out is not cleared here. The order of the stages decides what is lost at the cap: the
	// layer's pieces come last and are cut first.
	FBuilder B{Out, Sources.MaxTriangles};
	if (Sources.Track != nullptr)
	{
		// The ground depends on "instances" as well: a track without that array draws nothing,
		// while an empty array still gives the ground.
		if (const FJsonArray* Instances = ArrayField(*Sources.Track, TEXT("instances")))
		{
			AddGround(*Sources.Track, B);
			AddInstances(Sources, *Instances, B);
		}
	}
	if (Sources.Layer != nullptr)
	{
		AddLayerPieces(*Sources.Layer, B);
	}
}

void ReadCarBoxes(const FJsonObject* Layer, const FString& CarId, TArray<TArray<FVector>>& OutBoxes)
{
	// A car is a handful of boxes; the cap only bounds a hostile file.
	constexpr int32 MaxBoxes = 64;
	// Emptied before the first test, so a missing layer or car leaves no boxes from an earlier
	// call.
	OutBoxes.Reset();
	const FJsonObject* Cars = Layer != nullptr ? ObjectField(*Layer, TEXT("cars")) : nullptr;
	const FJsonObject* Car = Cars != nullptr ? ObjectField(*Cars, CarId) : nullptr;
	const FJsonArray* Boxes = Car != nullptr ? ArrayField(*Car, TEXT("boxes")) : nullptr;
	if (Boxes == nullptr)
	{
		return;
	}
	for (const TSharedPtr<FJsonValue>& Value : *Boxes)
	{
		const FJsonObject* Box = ObjectOf(Value);
		if (Box == nullptr)
		{
			// Skipped entries leave no gap, so a box's place in the result can differ from its
			// place in the file.
			continue;
		}
		if (OutBoxes.Num() >= MaxBoxes)
		{
			return;
		}
		const FVector Min = ReadVec3Field(*Box, TEXT("min"));
		const FVector Max = ReadVec3Field(*Box, TEXT("max"));
		TArray<FVector>& Corners = OutBoxes.AddDefaulted_GetRef();
		// With min (-1, 0, -2) and max (1, 1, 2), corner 1 takes max along z only and becomes (-5,
		// -10, 0) after scaling by 5 and mirroring.
		for (int32 K = 0; K < 8; ++K)
		{
			// Game space (y up) to the engine's (z up, game z mirrored as y).
			Corners.Add(FVector(((K & 4) ? Max.X : Min.X) * 5.0, ((K & 1) ? Max.Z : Min.Z) * -5.0, ((K & 2) ? Max.Y : Min.Y) * 5.0));
		}
	}
}
