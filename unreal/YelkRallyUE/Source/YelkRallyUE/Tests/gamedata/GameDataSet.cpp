/*
 * Reads the repository's data files and turns them into plain values that tests can compare. Text
 * files pass through the engine's JSON reader, and the generated ones are kept in a cache, from
 * which the mesh library is built once under lower-case names. Binary data is checked by
 * hand-written decoders: the PNG reader verifies chunks with the CRC and the unpacked image data
 * with Adler-32. Helpers return empty values, null or false for bad input, while those that supply
 * shared data or a track also record a test failure and hand back a usable substitute.
 */
#include "GameDataSet.h"

#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace GameData
{
	std::string SourceDir() { return YELK_SOURCE_DIR; }
	std::string GeneratedDir() { return SourceDir() + "/unreal/YelkRallyUE/Generated/YelkData"; }

	FBytes ReadBytes(const std::string& Path)
	{
		std::ifstream In(Path, std::ios::binary);
		// A file that cannot be opened gives an empty vector, so callers see a missing file and an
		// empty one alike.
		return FBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	bool FileExists(const std::string& Path) { return std::filesystem::is_regular_file(Path); }

	TSharedPtr<FJsonObject> ParseJsonText(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
		{
			return nullptr;
		}
		return Object;
	}

	TSharedPtr<FJsonObject> ParseJsonFile(const std::string& Path)
	{
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *FString::FromUtf8(Path)))
		{
			return nullptr;
		}
		return ParseJsonText(Text);
	}

	const FJsonObject& Generated(const std::string& File)
	{
		// The map never drops an entry, so the returned reference stays good for the rest of the
		// run. A file that fails to parse is stored as an empty object: the failure is recorded
		// once, in the test that asked first, and later callers get the empty object without a new
		// failure.
		static std::map<std::string, TSharedPtr<FJsonObject>> Cache;
		TSharedPtr<FJsonObject>& Entry = Cache[File];
		if (!Entry)
		{
			Entry = ParseJsonFile(GeneratedDir() + "/" + File);
			if (!Entry)
			{
				Entry = MakeShared<FJsonObject>();
				ADD_FAILURE() << File << " is missing or not a JSON object";
			}
		}
		return *Entry;
	}

	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	std::string Lower(std::string S)
	{
		for (char& C : S)
		{
			// Only ASCII letters change, whatever the locale. The bytes of multi-byte UTF-8
			// characters stay as they are, and the length never changes.
			C = (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
		}
		return S;
	}

	std::vector<double> Numbers(const FJsonObject& Object, const TCHAR* Key)
	{
		std::vector<double> Out;
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		// A missing key and a field that is not an array both give an empty result, the same as an
		// empty array. Callers that must tell them apart need HasField().
		if (Object.TryGetArrayField(Key, Array))
		{
			for (const TSharedPtr<FJsonValue>& Value : *Array)
			{
				Out.push_back(Value->AsNumber());
			}
		}
		return Out;
	}

	std::vector<FString> Strings(const FJsonObject& Object, const TCHAR* Key)
	{
		std::vector<FString> Out;
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		if (Object.TryGetArrayField(Key, Array))
		{
			for (const TSharedPtr<FJsonValue>& Value : *Array)
			{
				Out.push_back(Value->AsString());
			}
		}
		return Out;
	}

	std::vector<TSharedPtr<FJsonObject>> Objects(const FJsonObject& Object, const TCHAR* Key)
	{
		std::vector<TSharedPtr<FJsonObject>> Out;
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		if (Object.TryGetArrayField(Key, Array))
		{
			for (const TSharedPtr<FJsonValue>& Value : *Array)
			{
				const TSharedPtr<FJsonObject>* Element = nullptr;
				// Elements that are not objects are skipped, so the result may be shorter than the
				// array and its indices need not match.
				if (Value->TryGetObject(Element))
				{
					Out.push_back(*Element);
				}
			}
		}
		return Out;
	}

	const std::map<std::string, FMeshArrays>& Meshes()
	{
		static const std::map<std::string, FMeshArrays> Library = [] {
			std::map<std::string, FMeshArrays> Out;
			const TSharedPtr<FJsonObject>* All = nullptr;
			if (!Generated("meshes.json").TryGetObjectField(TEXT("meshes"), All))
			{
				ADD_FAILURE() << "meshes.json has no \"meshes\" object";
				return Out;
			}
			for (const auto& Pair : (*All)->Values)
			{
				const TSharedPtr<FJsonObject>* Mesh = nullptr;
				if (!Pair.Value->TryGetObject(Mesh))
				{
					continue;
				}
				FMeshArrays M;
				const FJsonObject& J = **Mesh;
				M.V = Numbers(J, TEXT("v"));
				M.N = Numbers(J, TEXT("n"));
				M.C = Numbers(J, TEXT("c"));
				M.bHasNs = J.HasField(TEXT("ns")), M.Ns = Numbers(J, TEXT("ns"));
				M.bHasRu = J.HasField(TEXT("ru")), M.Ru = Numbers(J, TEXT("ru"));
				M.bHasM = J.HasField(TEXT("m")), M.M = Numbers(J, TEXT("m"));
				M.bHasO = J.HasField(TEXT("o")), M.O = Numbers(J, TEXT("o"));
				// Names are folded here and again in HasMesh(), so lookups ignore case. Two names
				// that differ only in case would share one entry, and the one visited last would
				// stay.
				Out[Lower(Utf8(Pair.Key))] = std::move(M);
			}
			return Out;
		}();
		return Library;
	}

	bool HasMesh(const FString& Name) { return Meshes().count(Lower(Utf8(Name))) > 0; }

	bool Base64Decode(const std::string& Text, FBytes& Out)
	{
		auto Sextet = [](char C) -> int {
			if (C >= 'A' && C <= 'Z') return C - 'A';
			if (C >= 'a' && C <= 'z') return C - 'a' + 26;
			if (C >= '0' && C <= '9') return C - '0' + 52;
			if (C == '+') return 62;
			if (C == '/') return 63;
			return -1;
		};
		Out.clear();
		if (Text.size() % 4 != 0)
		{
			return false;
		}
		for (size_t I = 0; I < Text.size(); I += 4)
		{
			const bool bLast = I + 4 == Text.size();
			// Padding is recognised only at the end of the last group of four. An equals sign
			// elsewhere reaches Sextet(), gives -1 and fails the decode.
			const int Pad = bLast ? (Text[I + 3] == '=') + (Text[I + 2] == '=') : 0;
			uint32_t Bits = 0;
			for (int K = 0; K < 4; ++K)
			{
				const int V = K >= 4 - Pad ? 0 : Sextet(Text[I + size_t(K)]);
				if (V < 0)
				{
					return false;
				}
				Bits = (Bits << 6) | uint32_t(V);
			}
			// Four characters make 24 bits, of which padding drops the last one or two bytes. For
			// "TQ==" the values 19, 16, 0, 0 give a top byte of 77, the letter M, and nothing more
			// is written.
			Out.push_back(uint8_t(Bits >> 16));
			if (Pad < 2) Out.push_back(uint8_t(Bits >> 8));
			if (Pad < 1) Out.push_back(uint8_t(Bits));
		}
		return true;
	}

	uint32_t Crc32(const uint8_t* Data, size_t Length)
	{
		uint32_t Crc = 0xFFFFFFFFu;
		for (size_t I = 0; I < Length; ++I)
		{
			Crc ^= Data[I];
			for (int K = 0; K < 8; ++K)
			{
				// Works bit by bit from the lowest bit, so the polynomial is in its reflected form
				// and no table is needed.
				Crc = (Crc & 1) ? (Crc >> 1) ^ 0xEDB88320u : Crc >> 1;
			}
		}
		return ~Crc;
	}

	uint32_t Adler32(const uint8_t* Data, size_t Length)
	{
		uint32_t A = 1, B = 0;
		for (size_t I = 0; I < Length; ++I)
		{
			// Reducing at every step keeps both sums below 65521, so they cannot overflow and each
			// fits its 16-bit half of the result. Empty data gives 1.
			A = (A + Data[I]) % 65521u;
			B = (B + A) % 65521u;
		}
		return (B << 16) | A;
	}

	bool DecodeStoredPng(const FBytes& File, FPng& Out, std::string& Why)
	{
		// PNG numbers are big-endian. The lambda does not check bounds itself, so the four bytes
		// must be known to exist.
		auto U32 = [&](size_t At) {
			return (uint32_t(File[At]) << 24) | (uint32_t(File[At + 1]) << 16) | (uint32_t(File[At + 2]) << 8) | File[At + 3];
		};
		static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
		if (File.size() < 8 || !std::equal(Signature, Signature + 8, File.begin()))
		{
			Why = "no PNG signature";
			return false;
		}
		FBytes Zlib;
		bool bEnd = false;
		for (size_t At = 8; !bEnd;)
		{
			// A chunk takes at least 12 bytes: length, type and CRC of 4 each. This is checked
			// before the length is read, and the full extent after it.
			if (At + 12 > File.size())
			{
				Why = "a chunk runs past the end";
				return false;
			}
			const uint32_t Length = U32(At);
			if (At + 12 + Length > File.size())
			{
				Why = "a chunk runs past the end";
				return false;
			}
			const std::string Type(File.begin() + long(At + 4), File.begin() + long(At + 8));
			// The CRC covers the type and the data but not the length field, hence the start at At
			// + 4 and the 4 extra bytes.
			if (Crc32(File.data() + At + 4, 4 + Length) != U32(At + 8 + Length))
			{
				Why = "bad CRC of chunk " + Type;
				return false;
			}
			const uint8_t* Data = File.data() + At + 8;
			if (Type == "IHDR")
			{
				Out.Width = int(U32(At + 8));
				Out.Height = int(U32(At + 12));
				if (Length != 13 || Data[8] != 8 || Data[9] != 6 || Data[12] != 0)
				{
					Why = "not 8-bit RGBA without interlace";
					return false;
				}
			}
			else if (Type == "IDAT")
			{
				// Image data may be split over several IDAT chunks, which together form one zlib
				// stream, so they are joined before anything is unpacked.
				Zlib.insert(Zlib.end(), Data, Data + Length);
			}
			bEnd = Type == "IEND";
			At += 12 + Length;
		}
		// Two header bytes and a four-byte checksum are the least a zlib stream has. The header
		// read as a big-endian number must divide by 31, as 0x78 0x01 does (30721 = 31 * 991), and
		// the low four bits 8 mean deflate.
		if (Zlib.size() < 6 || (Zlib[0] * 256 + Zlib[1]) % 31 != 0 || (Zlib[0] & 15) != 8)
		{
			Why = "no zlib stream";
			return false;
		}
		FBytes Raw;
		size_t At = 2;
		for (bool bLast = false; !bLast;)
		{
			// Bits 1 and 2 hold the block type, and zero means stored. Stored blocks end on a byte
			// boundary, so with no other type allowed each header can be read as a whole byte.
			if (At + 5 > Zlib.size() || (Zlib[At] & 6) != 0)
			{
				Why = "compressed or damaged deflate blocks";
				return false;
			}
			bLast = (Zlib[At] & 1) != 0;
			const size_t N = size_t(Zlib[At + 1]) | (size_t(Zlib[At + 2]) << 8);
			// The length is little-endian and followed by its complement: 3 is stored as 0x0003
			// and 0xFFFC. It has 16 bits, so image data above 65535 bytes needs several blocks.
			if ((N ^ 0xFFFF) != (size_t(Zlib[At + 3]) | (size_t(Zlib[At + 4]) << 8)) || At + 5 + N > Zlib.size())
			{
				Why = "a stored block with a wrong length";
				return false;
			}
			Raw.insert(Raw.end(), Zlib.begin() + long(At + 5), Zlib.begin() + long(At + 5 + N));
			At += 5 + N;
		}
		if (At + 4 != Zlib.size() || Adler32(Raw.data(), Raw.size()) !=
			((uint32_t(Zlib[At]) << 24) | (uint32_t(Zlib[At + 1]) << 16) | (uint32_t(Zlib[At + 2]) << 8) | Zlib[At + 3]))
		{
			Why = "bad Adler-32";
			return false;
		}
		// Each row is one filter byte and 4 bytes per pixel, so a 2 x 2 picture needs 2 * 9 = 18
		// bytes.
		const size_t Row = 1 + 4 * size_t(Out.Width);
		if (Out.Width <= 0 || Out.Height <= 0 || Raw.size() != Row * size_t(Out.Height))
		{
			Why = "the image data does not fit the size";
			return false;
		}
		Out.Rgba.clear();
		for (int Y = 0; Y < Out.Height; ++Y)
		{
			// Filter 0 means the bytes are the pixels themselves. Other filters store differences
			// from neighbouring pixels, which are not undone here.
			if (Raw[Row * size_t(Y)] != 0)
			{
				Why = "a filtered scanline";
				return false;
			}
			Out.Rgba.insert(Out.Rgba.end(), Raw.begin() + long(Row * size_t(Y) + 1), Raw.begin() + long(Row * size_t(Y + 1)));
		}
		return true;
	}

	FTrackGrid ReadTrack(const std::string& File)
	{
		FTrackGrid Grid{ReadBytes(SourceDir() + "/data/tracks/" + File + ".TRK")};
		// The highest index FTrackGrid uses is 901 + 30 * 29 + 29 = 1800. Padding a short file
		// with zeros lets a test go on reading tiles 0 to 29 after the failure is recorded.
		if (Grid.Bytes.size() < 1802)
		{
			ADD_FAILURE() << File << ".TRK is missing or short";
			Grid.Bytes.resize(1802, 0);
		}
		return Grid;
	}
}
