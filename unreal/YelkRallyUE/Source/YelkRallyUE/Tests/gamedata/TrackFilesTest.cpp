// track_<id>.json, manifest.json and collmesh.json against the classic track
// files they come from and the library they name.
#include "GameDataSet.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace GameData;

namespace
{
	std::vector<FString> CatalogueTracks()
	{
		std::vector<FString> Ids;
		for (const TSharedPtr<FJsonObject>& Track : Objects(Generated("catalog.json"), TEXT("tracks")))
		{
			Ids.push_back(Track->GetStringField(TEXT("id")));
		}
		return Ids;
	}

	// The classic track file of a track: the name in its start snapshot's
	// set-up block (bytes 13 .. 20 of DS:0x9234), else the track's own id.
	std::string ClassicFile(const FString& Id)
	{
		const FBytes Mem = ReadBytes(SourceDir() + "/data/start/" + Utf8(Id) + ".mem");
		if (Mem.size() <= 223913)
		{
			return Utf8(Id);
		}
		std::string Name;
		for (size_t I = 223908 + 13; I < 223908 + 21 && Mem[I] != 0; ++I)
		{
			Name += char(Mem[I]);
		}
		return Name;
	}

	struct FPlaced
	{
		std::string Mesh;
		int Rot;
		double X, Y, Z;
	};

	std::vector<FPlaced> Instances(const FString& Id, const char* Kind)
	{
		std::vector<FPlaced> Out;
		const TSharedPtr<FJsonObject> Track = ParseJsonFile(GeneratedDir() + "/track_" + Utf8(Id) + ".json");
		if (!Track)
		{
			ADD_FAILURE() << "no track file for " << Utf8(Id);
			return Out;
		}
		for (const TSharedPtr<FJsonObject>& I : Objects(*Track, TEXT("instances")))
		{
			const std::vector<double> P = Numbers(*I, TEXT("p"));
			if (I->GetStringField(TEXT("kind")) == Kind && P.size() == 3)
			{
				Out.push_back({Lower(Utf8(I->GetStringField(TEXT("mesh")))), int(I->GetNumberField(TEXT("rot"))), P[0], P[1], P[2]});
			}
		}
		return Out;
	}

	// The tile a piece is anchored on: its own, or for a piece at a tile
	// corner (a 2 x 2 piece) the north-west one of the four.
	std::pair<int, int> AnchorTile(const FPlaced& P)
	{
		const bool bCorner = std::fmod(P.X, 1024) == 0;
		const int Col = bCorner ? int(P.X / 1024) - 1 : int(std::floor(P.X / 1024));
		const int Row = bCorner ? 29 - int(P.Z / 1024) : 29 - int(std::floor(P.Z / 1024));
		return {Col, Row};
	}

	// Whether a road triangle of the placed mesh covers (x, z) seen from above.
	bool RoadCovers(const FPlaced& P, double X, double Z)
	{
		const FMeshArrays& M = Meshes().at(P.Mesh);
		for (size_t T = 0; T < M.Triangles(); ++T)
		{
			bool bRoad = true;
			for (int I = 0; I < 9 && bRoad; ++I)
			{
				bRoad = std::fabs(M.C[9 * T + size_t(I)] * 255 - 73) <= 1.5;
			}
			if (!bRoad)
			{
				continue;
			}
			double Px[3], Pz[3];
			for (int K = 0; K < 3; ++K)
			{
				double A = M.V[9 * T + 3 * size_t(K)], B = M.V[9 * T + 3 * size_t(K) + 2];
				for (int R = 0; R < (P.Rot & 3); ++R)
				{
					const double Old = A;
					A = B, B = -Old;
				}
				Px[K] = A + P.X, Pz[K] = B + P.Z;
			}
			auto Side = [&](int I, int J) { return (Px[J] - Px[I]) * (Z - Pz[I]) - (Pz[J] - Pz[I]) * (X - Px[I]); };
			const double S0 = Side(0, 1), S1 = Side(1, 2), S2 = Side(2, 0);
			if ((S0 >= 0 && S1 >= 0 && S2 >= 0) || (S0 <= 0 && S1 <= 0 && S2 <= 0))
			{
				return true;
			}
		}
		return false;
	}

	// The sides of a tile that a classic element's connections join, from the
	// element attributes of the base image (DS:0x2098 + 14 code: word 0 the
	// connection table, whose first byte counts 14-byte connections with the
	// side codes in bytes 1 and 2: 1 north, 2 south, 3 east, 4 west, 5 .. 12
	// the outer sides of a 2 x 2 piece).
	std::vector<int> ConnectionSides(const FBytes& Base, int Code)
	{
		const size_t Ds = 0x2D870;
		auto Byte = [&](size_t Off) { return int(Base[Ds + (Off & 0xFFFF)]); };
		const size_t Table = size_t(Byte(0x2098 + 14 * size_t(Code)) | (Byte(0x2099 + 14 * size_t(Code)) << 8));
		std::vector<int> Sides;
		for (int J = 0; J < Byte(Table); ++J)
		{
			Sides.push_back(Byte(Table + 14 * size_t(J) + 1));
			Sides.push_back(Byte(Table + 14 * size_t(J) + 2));
		}
		return Sides;
	}
}

TEST(TrackFiles, TheManifestListsTheCatalogueTracksAndEachHasItsFile)
{
	std::vector<FString> Manifest = Strings(Generated("manifest.json"), TEXT("tracks"));
	EXPECT_EQ(Manifest, CatalogueTracks());
	const std::set<std::string> Expected = {"OKRUH", "VELKA", "PORUCHA", "SMYCKA", "TEST"};
	std::set<std::string> Listed;
	for (const FString& Id : Manifest)
	{
		Listed.insert(Utf8(Id));
		const TSharedPtr<FJsonObject> Track = ParseJsonFile(GeneratedDir() + "/track_" + Utf8(Id) + ".json");
		ASSERT_TRUE(Track) << Utf8(Id);
		EXPECT_EQ(Numbers(*Track, TEXT("tiles")), (std::vector<double>{30, 30}));
		EXPECT_EQ(Track->GetNumberField(TEXT("tile")), 1024);
		EXPECT_EQ(Track->GetNumberField(TEXT("hill")), 450);
	}
	EXPECT_EQ(Listed, Expected);
}

TEST(TrackFiles, InstancesAreTheClassicPiecesOnTheirTiles)
{
	for (const FString& Id : CatalogueTracks())
	{
		SCOPED_TRACE(Utf8(Id));
		const FTrackGrid Grid = ReadTrack(ClassicFile(Id));
		std::set<std::pair<int, int>> Elements, Terrain;
		for (int Row = 0; Row < 30; ++Row)
		{
			for (int Col = 0; Col < 30; ++Col)
			{
				const int Code = Grid.Element(Col, Row);
				if (Code != 0 && Code < 0xFD) Elements.insert({Col, Row});
				if (Grid.Terrain(Col, Row) != 0) Terrain.insert({Col, Row});
			}
		}
		std::set<std::pair<int, int>> Placed;
		for (const FPlaced& P : Instances(Id, "elem"))
		{
			const auto Tile = AnchorTile(P);
			EXPECT_TRUE(Placed.insert(Tile).second) << "two pieces on one tile";
			EXPECT_EQ(P.Y, Grid.Terrain(Tile.first, Tile.second) == 6 ? 450 : 0) << "a piece on the plateau stands 450 up";
			EXPECT_TRUE(HasMesh(FString::FromUtf8(P.Mesh))) << P.Mesh;
		}
		EXPECT_EQ(Placed, Elements);
		std::set<std::pair<int, int>> Ground;
		for (const FPlaced& P : Instances(Id, "terrain"))
		{
			Ground.insert(AnchorTile(P));
			EXPECT_TRUE(HasMesh(FString::FromUtf8(P.Mesh))) << P.Mesh;
		}
		EXPECT_EQ(Ground, Terrain);
		const int Scenery = Grid.Bytes[900];
		const TSharedPtr<FJsonObject> Track = ParseJsonFile(GeneratedDir() + "/track_" + Utf8(Id) + ".json");
		EXPECT_EQ(Track->GetNumberField(TEXT("horizon")), Scenery <= 4 ? Scenery : 4);
	}
}

TEST(TrackFiles, EveryPieceRoadReachesTheTileSidesItsClassicConnectionsJoin)
{
	const FBytes Base = ReadBytes(SourceDir() + "/data/start/DEFAULT.mem");
	ASSERT_GE(Base.size(), 0x110000u);
	int Checked = 0;
	for (const FString& Id : CatalogueTracks())
	{
		SCOPED_TRACE(Utf8(Id));
		const FTrackGrid Grid = ReadTrack(ClassicFile(Id));
		for (const FPlaced& P : Instances(Id, "elem"))
		{
			// The stunt pieces are drawn as the built-in shapes they lie on
			// (their own asphalt, no road strip), which the shape mesh tests
			// hold to the collision; this is about the classic pieces' road.
			if (P.Mesh.rfind("g1:", 0) != 0)
			{
				continue;
			}
			const auto [Col, Row] = AnchorTile(P);
			const std::vector<int> Sides = ConnectionSides(Base, Grid.Element(Col, Row));
			SCOPED_TRACE(P.Mesh + " at column " + std::to_string(Col) + ", row " + std::to_string(Row));
			if (std::fmod(P.X, 1024) == 0)
			{
				// A 2 x 2 piece: the road crosses the block's outer edge once
				// per connection end, at the middle of a tile's side.
				int Reached = 0;
				for (const double D : {-512.0, 512.0})
				{
					for (const double E : {-1016.0, 1016.0})
					{
						Reached += RoadCovers(P, P.X + D, P.Z + E) + RoadCovers(P, P.X + E, P.Z + D);
					}
				}
				EXPECT_EQ(Reached, int(Sides.size()));
				continue;
			}
			const std::set<int> Joined(Sides.begin(), Sides.end());
			const struct
			{
				int Side;
				double Dx, Dz;
			} Edges[] = {{1, 0, 504}, {2, 0, -504}, {3, 504, 0}, {4, -504, 0}};
			for (const auto& E : Edges)
			{
				EXPECT_EQ(RoadCovers(P, P.X + E.Dx, P.Z + E.Dz), Joined.count(E.Side) > 0) << "side " << E.Side;
			}
			++Checked;
		}
	}
	EXPECT_GT(Checked, 30);
}

TEST(TrackFiles, CollisionMeshesCoverEveryElementWithIndicesInRange)
{
	const TSharedPtr<FJsonObject>* Meshes = nullptr;
	ASSERT_TRUE(Generated("collmesh.json").TryGetObjectField(TEXT("meshes"), Meshes));
	for (const FString& Id : CatalogueTracks())
	{
		for (const FPlaced& P : Instances(Id, "elem"))
		{
			// The collision view draws the classic pieces' surfaces; a stunt
			// piece's surface is its built-in shape's mesh.
			if (P.Mesh.rfind("g1:", 0) != 0)
			{
				continue;
			}
			const FString Code = FString::FromUtf8(P.Mesh.substr(P.Mesh.find(':') + 1));
			const TSharedPtr<FJsonObject>* Mesh = nullptr;
			ASSERT_TRUE((*Meshes)->TryGetObjectField(Code, Mesh)) << Utf8(Code);
			const std::vector<double> V = Numbers(**Mesh, TEXT("v")), T = Numbers(**Mesh, TEXT("t")), S = Numbers(**Mesh, TEXT("s"));
			ASSERT_EQ(V.size() % 3, 0u);
			ASSERT_EQ(T.size() % 3, 0u);
			ASSERT_EQ(S.size(), T.size() / 3);
			for (const double I : T)
			{
				ASSERT_TRUE(I >= 0 && I < double(V.size() / 3));
			}
			for (const double Surface : S)
			{
				EXPECT_TRUE(Surface == 1 || Surface == 4) << "road or grass";
			}
		}
	}
}
