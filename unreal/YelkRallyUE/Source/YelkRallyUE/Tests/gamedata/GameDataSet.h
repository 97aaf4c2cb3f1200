// The game data set as the build wrote it into the repository, read back for
// the checks of this area: JSON through the engine's JSON reader (the game's
// own path), binary files as bytes, and the small decoders the checks need
// (Base64, the stored-block PNGs the data set holds).
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GameData
{
	using FBytes = std::vector<uint8_t>;

	std::string SourceDir();
	std::string GeneratedDir();

	FBytes ReadBytes(const std::string& Path);
	bool FileExists(const std::string& Path);

	// The file parsed as a JSON object, or null when it is missing or not one.
	TSharedPtr<FJsonObject> ParseJsonFile(const std::string& Path);
	TSharedPtr<FJsonObject> ParseJsonText(const FString& Text);
	// A file of the generated data folder, parsed once per run.
	const FJsonObject& Generated(const std::string& File);

	std::string Utf8(const FString& S);
	std::string Lower(std::string S);
	std::vector<double> Numbers(const FJsonObject& Object, const TCHAR* Key);
	std::vector<FString> Strings(const FJsonObject& Object, const TCHAR* Key);
	std::vector<TSharedPtr<FJsonObject>> Objects(const FJsonObject& Object, const TCHAR* Key);

	// One mesh of meshes.json.
	struct FMeshArrays
	{
		std::vector<double> V, N, C, Ns, Ru, M, O;
		bool bHasNs = false, bHasRu = false, bHasM = false, bHasO = false;
		size_t Triangles() const { return V.size() / 9; }
	};
	// The library by lower-case name.
	const std::map<std::string, FMeshArrays>& Meshes();
	bool HasMesh(const FString& Name);

	bool Base64Decode(const std::string& Text, FBytes& Out);

	struct FPng
	{
		int Width = 0, Height = 0;
		FBytes Rgba;  // 4 bytes per pixel, rows top first
	};
	// An 8-bit RGBA PNG whose image data is stored uncompressed; false with
	// the reason for anything else, a damaged checksum among it.
	bool DecodeStoredPng(const FBytes& File, FPng& Out, std::string& Why);

	uint32_t Crc32(const uint8_t* Data, size_t Length);
	uint32_t Adler32(const uint8_t* Data, size_t Length);

	// A classic track file's grids: element code and terrain code of tile
	// (column, row), row 0 the northern one.
	struct FTrackGrid
	{
		FBytes Bytes;
		int Element(int Col, int Row) const { return Bytes[size_t(30 * Row + Col)]; }
		int Terrain(int Col, int Row) const { return Bytes[size_t(901 + 30 * (29 - Row) + Col)]; }
	};
	FTrackGrid ReadTrack(const std::string& File);
}
