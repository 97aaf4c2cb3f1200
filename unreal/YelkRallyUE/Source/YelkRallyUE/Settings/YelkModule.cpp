// Start-up statics of the game module, in the order they are made, and the
// exit-time Engine.ini write. The run time destroys them in reverse order at
// exit, so the Engine.ini write runs before the console variables unregister.
#include "Settings/YelkModule.h"

#include "HAL/IConsoleManager.h"
#include "Misc/DelayedAutoRegister.h"
#include "Modules/ModuleManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
	const FString BannerText(TEXT("YELK RALLY – PLNÝ PLYN, ŽÁDNÉ BRZDY"));

	// The lambda runs when the engine reaches the end of its start-up. Constructing this object
	// just queues it, so no volume variable is registered during static construction.
	const FDelayedAutoRegisterHelper VolumeCVarsRegistration(EDelayedRegisterRunPhase::EndOfEngineInit, [] { RegisterVolumeCVars(); });

	TAutoConsoleVariable<int32> CVarCarPaint(TEXT("yelk.CarPaint"), 0,
		TEXT("Lak auta hráče 0–6 (výběr auta; jen vzhled)"));

	// FromSRGBColor undoes the sRGB curve, so the stored channels are lower than the plain hex
	// fractions: 8f is 143/255, about 0.56, and becomes about 0.27 in linear form.
	const FLinearColor VersionLabelColor = FLinearColor::FromSRGBColor(FColor::FromHex(TEXT("8f877a")));
	const FLinearColor EarlyAccessColor = FLinearColor::FromSRGBColor(FColor::FromHex(TEXT("ffb35c")));
}

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, YelkRallyUE, "YelkRallyUE")

namespace
{
	TAutoConsoleVariable<int32> CVarPickAny(TEXT("yelk.PickAny"), 0,
		TEXT("1 = výběr trati / auta dovolí potvrdit i položku, kterou zatím nelze jet (vývoj)"));
	TAutoConsoleVariable<int32> CVarClouds(TEXT("yelk.Clouds"), 2,
		TEXT("Yelk Rally: mraky 0 bez, 1 jako web, 2 objemové mraky UE"));
	TAutoConsoleVariable<int32> CVarFlowers(TEXT("yelk.Flowers"), 1, TEXT("Yelk Rally: květiny 0 / 1"));
	TAutoConsoleVariable<float> CVarFovScale(TEXT("yelk.FovScale"), 1.0f,
		TEXT("Yelk Rally: násobič zorného pole kamer (0.8 – 1.25)"));
	TAutoConsoleVariable<int32> CVarQuality(TEXT("yelk.Quality"), 3,
		TEXT("Yelk Rally: úroveň kvality 0 = Web (slabý HW, vzhled jako web) … 3 = ultra"));
	TAutoConsoleVariable<float> CVarRain(TEXT("yelk.Rain"), 0.0f,
		TEXT("Yelk Rally: déšť 0–1 (jen vzhled – mokrá vozovka, kaluže, kapky)"));
	TAutoConsoleVariable<float> CVarSnow(TEXT("yelk.Snow"), 0.0f,
		TEXT("Yelk Rally: sníh 0–1 (jen vzhled – vločky, zasněžená krajina)"));
	TAutoConsoleVariable<int32> CVarUnits(TEXT("yelk.Units"), 0, TEXT("Yelk Rally: jednotky HUD 0 = km/h, 1 = mph"));
	TAutoConsoleVariable<int32> CVarVegetation(TEXT("yelk.Vegetation"), 2,
		TEXT("Yelk Rally: vegetace 0 vyp., 1 stromy jako web, 2 hustší, 3 max"));

	// Filled by the settings store; made before its exit-time writer, so it
	// is still alive when that runs.
	FYelkEngineIniBuffer EngineIniBuffer;

	// Has no data of its own: its destructor is the exit hook. The one static instance below must
	// stay declared after EngineIniBuffer, because statics are destroyed in reverse order of
	// construction.
	struct FEngineIniExitWriter
	{
		~FEngineIniExitWriter() { WriteEngineIniAtExit(); }
	};
	const FEngineIniExitWriter EngineIniExitWriter;

	// Plain standard-library file work: at exit the engine's file layer and
	// log may already be gone.
	bool ReadWhole(const std::filesystem::path& Path, std::string& Out, bool& bExists)
	{
		std::error_code Error;
		// exists() returns false both for an absent file and for a failed query; Error tells them
		// apart. An absent file counts as a successful read with Out untouched, a failed query as
		// a failure.
		bExists = std::filesystem::exists(Path, Error);
		if (!bExists)
		{
			return !Error;
		}
		// A named pipe in its place would block the read.
		if (!std::filesystem::is_regular_file(Path, Error))
		{
			return false;
		}
		std::ifstream In(Path, std::ios::binary);
		if (!In)
		{
			return false;
		}
		// Stream-buffer iterators copy raw bytes without skipping white space. With the binary
		// mode above, CR LF pairs reach SplitLines unchanged.
		Out.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
		return !In.bad();
	}

	// Writes a complete sibling file first and then renames it over Path, so a failure while
	// writing leaves the old content in place. Returns false on failure.
	bool ReplaceWhole(const std::filesystem::path& Path, const std::string& Bytes)
	{
		std::error_code Error;
		// The process id keeps two game processes that exit together from sharing a temporary
		// file. With id 4321 the name is "Engine.ini.tmp4321".
		const std::filesystem::path Temp(Path.string() + ".tmp" + std::to_string(static_cast<long long>(::getpid())));
		{
			// The inner block closes this stream before the rename below, so the file is complete
			// and no longer held open when it takes its final name.
			std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
			if (!Out)
			{
				return false;
			}
			Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
			// Pushes the buffered bytes out now, so that a full disk shows in the stream state
			// tested next and not first in the destructor, where it would go unnoticed.
			Out.flush();
			if (!Out)
			{
				Out.close();
				std::filesystem::remove(Temp, Error);
				return false;
			}
		}
		// Both names lie in one folder and thus on one file system, which lets rename replace an
		// existing target in a single step.
		std::filesystem::rename(Temp, Path, Error);
		if (Error)
		{
			std::filesystem::remove(Temp, Error);
			return false;
		}
		return true;
	}

	struct FIniLine
	{
		std::string Text; // without its line break
		std::string Break; // "\r\n", "\n", "\r" or "" for a last line without one
	};

	// Loses no byte: joining each Text and Break again gives the input back. "a\r\nb" becomes
	// {"a", CR LF} and {"b", ""}; an empty text gives no lines, and a final break adds no empty
	// line.
	std::vector<FIniLine> SplitLines(const std::string& Text)
	{
		std::vector<FIniLine> Lines;
		size_t Start = 0;
		while (Start < Text.size())
		{
			size_t End = Start;
			while (End < Text.size() && Text[End] != '\r' && Text[End] != '\n')
			{
				++End;
			}
			FIniLine Line{ Text.substr(Start, End - Start), std::string() };
			if (End < Text.size())
			{
				const bool bCrLf = Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n';
				Line.Break = bCrLf ? "\r\n" : std::string(1, Text[End]);
				End += Line.Break.size();
			}
			Lines.push_back(std::move(Line));
			Start = End;
		}
		return Lines;
	}

	std::string Trim(const std::string& Text)
	{
		const size_t First = Text.find_first_not_of(" \t");
		if (First == std::string::npos)
		{
			return std::string();
		}
		const size_t Last = Text.find_last_not_of(" \t");
		return Text.substr(First, Last - First + 1);
	}

	// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters must match exactly, and the
	// result does not depend on the locale.
	bool EqualsIgnoreCase(const std::string& A, const std::string& B)
	{
		if (A.size() != B.size())
		{
			return false;
		}
		for (size_t I = 0; I < A.size(); ++I)
		{
			auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
			if (Lower(A[I]) != Lower(B[I]))
			{
				return false;
			}
		}
		return true;
	}

	// The name of a "[Section]" line, or false.
	bool SectionName(const std::string& Line, std::string& OutName)
	{
		// Blanks around and inside the brackets are dropped, so " [ A ] " gives "A". Text after
		// the closing bracket makes the line no header, and OutName then stays as it was.
		const std::string Trimmed = Trim(Line);
		if (Trimmed.size() < 2 || Trimmed.front() != '[' || Trimmed.back() != ']')
		{
			return false;
		}
		OutName = Trim(Trimmed.substr(1, Trimmed.size() - 2));
		return true;
	}

	std::string KeyOf(const std::string& Line)
	{
		// Cuts at the first '=', so "r.X = a=b" has the key "r.X". A leading ';' or '+' stays part
		// of the key, hence a commented-out line does not match the plain key.
		const size_t Equals = Line.find('=');
		return Equals == std::string::npos ? std::string() : Trim(Line.substr(0, Equals));
	}
}

FYelkEngineIniBuffer& GetEngineIniBuffer()
{
	return EngineIniBuffer;
}

std::string MergeIniSection(const std::string& Existing, const std::string& Update)
{
	std::string Section;
	std::vector<std::pair<std::string, std::string>> Entries; // key, whole line
	for (const FIniLine& Line : SplitLines(Update))
	{
		std::string Name;
		if (SectionName(Line.Text, Name))
		{
			// Update is expected to hold one section. With several headers the last name wins,
			// while the entries of all of them are gathered into one list.
			Section = Name;
		}
		else if (!KeyOf(Line.Text).empty())
		{
			Entries.emplace_back(KeyOf(Line.Text), Trim(Line.Text));
		}
	}
	// With no existing text Update is taken verbatim, line breaks included. Without a section
	// header in Update there is no place to merge into, and Existing comes back unchanged.
	if (Existing.empty() || Section.empty())
	{
		return Existing.empty() ? Update : Existing;
	}

	const std::string Break = Existing.find("\r\n") != std::string::npos ? "\r\n"
		: (Existing.find('\n') != std::string::npos ? "\n" : "\r\n");
	std::vector<FIniLine> Lines = SplitLines(Existing);
	std::vector<bool> Done(Entries.size(), false);
	bool bInSection = false;
	bool bInFirstSection = false;
	bool bSectionFound = false;
	size_t InsertAfter = 0; // the last non-blank line of the first matching section
	for (size_t Index = 0; Index < Lines.size(); ++Index)
	{
		std::string Name;
		if (SectionName(Lines[Index].Text, Name))
		{
			// A file may repeat a section. Keys are replaced in each section of this name, but new
			// keys go to the first one only, which bInFirstSection marks.
			bInSection = EqualsIgnoreCase(Name, Section);
			bInFirstSection = bInSection && !bSectionFound;
			if (bInFirstSection)
			{
				bSectionFound = true;
				InsertAfter = Index;
			}
			continue;
		}
		if (!bInSection)
		{
			continue;
		}
		const std::string Key = KeyOf(Lines[Index].Text);
		for (size_t Entry = 0; Entry < Entries.size(); ++Entry)
		{
			// Key was read before this loop, so if Update repeats a key, the last entry's text
			// stays and all its entries count as done. Repeated keys in the file are each
			// replaced.
			if (!Key.empty() && EqualsIgnoreCase(Key, Entries[Entry].first))
			{
				Lines[Index].Text = Entries[Entry].second;
				Done[Entry] = true;
			}
		}
		if (bInFirstSection && !Trim(Lines[Index].Text).empty())
		{
			InsertAfter = Index;
		}
	}

	std::vector<FIniLine> Missing;
	for (size_t Entry = 0; Entry < Entries.size(); ++Entry)
	{
		if (!Done[Entry])
		{
			Missing.push_back(FIniLine{ Entries[Entry].second, Break });
		}
	}
	if (!Missing.empty())
	{
		if (bSectionFound)
		{
			FIniLine& Before = Lines[InsertAfter];
			// An empty break can occur on the file's last line only. It needs one now, or the
			// first added key would be joined to it.
			if (Before.Break.empty())
			{
				Before.Break = Break;
				Missing.back().Break.clear(); // the file ended without a line break; so does it now
			}
			Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(InsertAfter) + 1, Missing.begin(), Missing.end());
		}
		else
		{
			if (!Lines.empty() && Lines.back().Break.empty())
			{
				Lines.back().Break = Break;
			}
			Lines.push_back(FIniLine{ "[" + Section + "]", Break });
			Lines.insert(Lines.end(), Missing.begin(), Missing.end());
		}
	}

	std::string Result;
	for (const FIniLine& Line : Lines)
	{
		Result += Line.Text;
		Result += Line.Break;
	}
	return Result;
}

void WriteEngineIniAtExit()
{
	if (EngineIniBuffer.Path.IsEmpty())
	{
		return;
	}
	// Local copies are taken before the buffer is emptied, so each return below, failed ones
	// included, leaves nothing for a second call.
	const std::filesystem::path Path(EngineIniBuffer.Path.ToUtf8());
	const std::string Update = EngineIniBuffer.Text.ToUtf8();
	EngineIniBuffer.Path.Empty();
	EngineIniBuffer.Text.Empty();

	std::error_code Error;
	if (!Path.has_parent_path() || !std::filesystem::is_directory(Path.parent_path(), Error))
	{
		return;
	}
	std::string Existing;
	bool bExists = false;
	if (!ReadWhole(Path, Existing, bExists))
	{
		// An engine file that cannot be read is not replaced by a guess.
		std::fprintf(stderr, "Engine.ini not updated: %s cannot be read\n", Path.string().c_str());
		return;
	}
	const std::string Merged = MergeIniSection(Existing, Update);
	// Skips the rewrite when every key already has its line. bExists matters for an absent file:
	// Existing is empty then, and an empty Update would otherwise compare equal.
	if (bExists && Merged == Existing)
	{
		return;
	}
	if (!ReplaceWhole(Path, Merged))
	{
		std::fprintf(stderr, "Engine.ini not updated: writing %s failed\n", Path.string().c_str());
	}
}

const FString& GetBannerText()
{
	return BannerText;
}

const FLinearColor& GetVersionLabelColor()
{
	return VersionLabelColor;
}

const FLinearColor& GetEarlyAccessColor()
{
	return EarlyAccessColor;
}

// Referenced by the settings store so that these statics are linked wherever it is.
void YelkEnsureModuleStatics()
{
}
