/*
 * Loads fonts through FreeType, caches their glyphs and measures, shortens and wraps text in whole
 * pixels. A font description becomes a file path and a 26.6 pixel size, which together pick a face
 * in the process-wide cache; glyphs are rendered into that face on first use. Width measuring is
 * the base for both EllipsizeText and WrapText, and FSlateFontMeasure offers the same numbers to
 * widgets. When a face cannot be opened, measuring falls back on estimates and glyphs come back
 * empty, so layout still works. The cache must be used under its lock.
 */
#include "Standin/StandinFonts.h"

#include "Fonts/FontMeasure.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

DEFINE_LOG_CATEGORY_STATIC(LogSlateFonts, Log, All);

namespace
{
	const TCHAR* const FontFolder = TEXT("/usr/share/fonts/truetype/dejavu/");

	// One face at one pixel size. FreeType faces are not shareable between
	// sizes, so each size opens its own.
	struct FSizedFace
	{
		FT_Face Face = nullptr;
		FYelkFontMetrics Metrics;
		std::map<uint32, FYelkGlyph> Glyphs;
	};

	// The process's fonts. Slate runs on the game thread, but the cache is
	// locked all the same so that tests on other threads cannot tear it.
	class FFontCache
	{
	public:
		static FFontCache& Get()
		{
			static FFontCache Cache;
			return Cache;
		}

		~FFontCache()
		{
			// Faces belong to the library, so they are released before it. Entries for failed
			// fonts hold null and are skipped.
			for (auto& Entry : Faces)
			{
				if (Entry.second && Entry.second->Face != nullptr)
				{
					FT_Done_Face(Entry.second->Face);
				}
			}
			if (Library != nullptr)
			{
				FT_Done_FreeType(Library);
			}
		}

		std::recursive_mutex Lock;

		// Null when the face cannot be opened (logged once per file).
		FSizedFace* Find(const FSlateFontInfo& Font)
		{
			// Keying on the rounded size lets point sizes that round to the same 64th of a pixel
			// share one face.
			const int32 Size26 = PointsToPixels26(Font.Size);
			const std::string Path = YelkStandinFonts::GetFontPath(Font).ToUtf8();
			const auto Key = std::make_tuple(Path, Size26);
			auto Found = Faces.find(Key);
			if (Found != Faces.end())
			{
				return Found->second.get();
			}
			// The entry is made before anything can fail, so a failure stays behind as null and
			// later calls return at once without trying the file again.
			std::unique_ptr<FSizedFace>& Slot = Faces[Key];
			if (Path.empty() || !EnsureLibrary())
			{
				return nullptr;
			}
			FT_Face Face = nullptr;
			if (FT_New_Face(Library, Path.c_str(), 0, &Face) != 0)
			{
				// The entry in Failed is new only the first time, so a file that fails at several
				// sizes is logged once.
				if (Failed.emplace(Path, true).second)
				{
					UE_LOG(LogSlateFonts, Error, TEXT("Font file %s cannot be opened; texts draw nothing"), *FString::FromUtf8(Path));
				}
				return nullptr;
			}
			// At 72 dots per inch a point equals a pixel, so Size26, already in pixels, passes
			// through unscaled. The width of 0 means the same as the height.
			FT_Set_Char_Size(Face, 0, Size26, 72, 72);
			Slot = std::make_unique<FSizedFace>();
			Slot->Face = Face;
			// Adding 63 before the shift rounds up to whole pixels, so 1000 (15.6 pixels) becomes
			// 16 and lines are not cut short.
			Slot->Metrics.Ascender = static_cast<int32>((Face->size->metrics.ascender + 63) >> 6);
			Slot->Metrics.LineHeight = static_cast<int32>((Face->size->metrics.height + 63) >> 6);
			return Slot.get();
		}

		// Points at 96 dots per inch in 26.6 pixels, rounded to the nearest 64th.
		static int32 PointsToPixels26(float Points)
		{
			// 12 points give 12 * 96 / 72 * 64 = 1024, which is 16 pixels. The clamp keeps zero,
			// negative and huge sizes within what the face is asked for.
			const double Pixels64 = FMath::Clamp(static_cast<double>(Points), 1.0, 1000.0) * 96.0 / 72.0 * 64.0;
			return static_cast<int32>(Pixels64 + 0.5);
		}

	private:
		bool EnsureLibrary()
		{
			// A failed start is remembered, so it is tried and logged a single time.
			if (Library == nullptr && !bLibraryFailed)
			{
				bLibraryFailed = FT_Init_FreeType(&Library) != 0;
				if (bLibraryFailed)
				{
					UE_LOG(LogSlateFonts, Error, TEXT("FreeType cannot start; texts draw nothing"));
				}
			}
			return Library != nullptr;
		}

		FT_Library Library = nullptr;
		bool bLibraryFailed = false;
		std::map<std::tuple<std::string, int32>, std::unique_ptr<FSizedFace>> Faces;
		std::map<std::string, bool> Failed;
	};

	const FYelkGlyph& LoadGlyph(FSizedFace& Sized, uint32 CodePoint)
	{
		auto Found = Sized.Glyphs.find(CodePoint);
		if (Found != Sized.Glyphs.end())
		{
			return Found->second;
		}
		// Inserted before loading, so a glyph that fails to render is kept as an empty one and not
		// tried again. References into a std::map stay valid as it grows, which lets GetGlyph
		// return one after releasing the lock.
		FYelkGlyph& Glyph = Sized.Glyphs[CodePoint];
		// A character the font lacks gives index 0, the font's missing-glyph shape, so it still
		// draws and takes room.
		const FT_UInt Index = FT_Get_Char_Index(Sized.Face, CodePoint);
		if (FT_Load_Glyph(Sized.Face, Index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
			FT_Render_Glyph(Sized.Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
		{
			return Glyph;
		}
		const FT_GlyphSlot Slot = Sized.Face->glyph;
		// Rounds to the nearest pixel: 600 is 9.4 pixels and becomes 9. A space has an advance but
		// an empty bitmap.
		Glyph.Advance = static_cast<int32>((Slot->advance.x + 32) >> 6);
		Glyph.Left = Slot->bitmap_left;
		Glyph.Top = Slot->bitmap_top;
		Glyph.Width = static_cast<int32>(Slot->bitmap.width);
		Glyph.Height = static_cast<int32>(Slot->bitmap.rows);
		Glyph.Coverage.SetNumZeroed(Glyph.Width * Glyph.Height);
		for (int32 Row = 0; Row < Glyph.Height; ++Row)
		{
			// FreeType's rows are pitch bytes apart, which can differ from the width, so they are
			// copied row by row into a tightly packed array.
			const uint8* Source = Slot->bitmap.buffer + static_cast<std::ptrdiff_t>(Row) * Slot->bitmap.pitch;
			for (int32 Column = 0; Column < Glyph.Width; ++Column)
			{
				Glyph.Coverage[Row * Glyph.Width + Column] = Source[Column];
			}
		}
		return Glyph;
	}

	// About 0.6 of the em, at least one pixel: 12 points give 9.6, cut to 9.
	int32 EstimateAdvance(const FSlateFontInfo& Font) { return FMath::Max(1, static_cast<int32>(Font.Size * 0.6f * 96.0f / 72.0f)); }
}

bool FSlateFontInfo::IsBold() const
{
	return TypefaceFontName == FName(TEXT("Bold"));
}

FString YelkStandinFonts::GetFontPath(const FSlateFontInfo& Font)
{
	// "Black", the heaviest weight, draws with the bold face: the family has
	// none heavier.
	if (Font.TypefaceFontName == FName(TEXT("Bold")) || Font.TypefaceFontName == FName(TEXT("Black")))
	{
		return FString(FontFolder) + TEXT("DejaVuSans-Bold.ttf");
	}
	if (Font.TypefaceFontName == FName(TEXT("Regular")))
	{
		return FString(FontFolder) + TEXT("DejaVuSans.ttf");
	}
	// The light and slanted faces come in a second package; without it a
	// text keeps its words in the regular face rather than vanish.
	const TCHAR* Extra = Font.TypefaceFontName == FName(TEXT("Light"))    ? TEXT("DejaVuSans-ExtraLight.ttf")
						 : Font.TypefaceFontName == FName(TEXT("Italic")) ? TEXT("DejaVuSans-Oblique.ttf")
																		  : nullptr;
	if (Extra != nullptr)
	{
		const FString Path = FString(FontFolder) + Extra;
		return FPaths::FileExists(Path) ? Path : FString(FontFolder) + TEXT("DejaVuSans.ttf");
	}
	// A typeface name that matches none of the above has no path, and Find then returns null
	// without logging.
	return FString();
}

bool YelkStandinFonts::IsFontAvailable(const FSlateFontInfo& Font)
{
	FFontCache& Cache = FFontCache::Get();
	std::lock_guard<std::recursive_mutex> Guard(Cache.Lock);
	return Cache.Find(Font) != nullptr;
}

FYelkFontMetrics YelkStandinFonts::GetMetrics(const FSlateFontInfo& Font)
{
	FFontCache& Cache = FFontCache::Get();
	std::lock_guard<std::recursive_mutex> Guard(Cache.Lock);
	if (const FSizedFace* Sized = Cache.Find(Font))
	{
		return Sized->Metrics;
	}
	FYelkFontMetrics Estimate;
	// Rough figures for a missing face: 12 points give a line height of 19 and an ascender of 14.
	Estimate.LineHeight = FMath::Max(1, static_cast<int32>(Font.Size * 1.6f));
	Estimate.Ascender = Estimate.LineHeight * 3 / 4;
	return Estimate;
}

const FYelkGlyph& YelkStandinFonts::GetGlyph(const FSlateFontInfo& Font, uint32 CodePoint)
{
	static const FYelkGlyph Empty;
	FFontCache& Cache = FFontCache::Get();
	std::lock_guard<std::recursive_mutex> Guard(Cache.Lock);
	FSizedFace* Sized = Cache.Find(Font);
	return Sized != nullptr ? LoadGlyph(*Sized, CodePoint) : Empty;
}

TArray<uint32> YelkStandinFonts::DecodeText(const FString& Text)
{
	TArray<uint32> CodePoints;
	const int32 Length = Text.Len();
	for (int32 Index = 0; Index < Length; ++Index)
	{
		const uint32 Unit = static_cast<uint32>(Text[Index]);
		if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Length)
		{
			const uint32 Low = static_cast<uint32>(Text[Index + 1]);
			if (Low >= 0xDC00 && Low <= 0xDFFF)
			{
				// Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 +
				// 0xF400 + 0x200 = 0x1F600. The extra index step skips the second half.
				CodePoints.Add(0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
				++Index;
				continue;
			}
		}
		// A surrogate without its partner becomes U+FFFD, the replacement character, so it still
		// counts as one letter.
		CodePoints.Add(Unit >= 0xD800 && Unit <= 0xDFFF ? 0xFFFDu : Unit);
	}
	return CodePoints;
}

int32 YelkStandinFonts::GetLetterSpacingPixels(const FSlateFontInfo& Font)
{
	if (Font.LetterSpacing == 0)
	{
		return 0;
	}
	// The em in 26.6 pixels times thousandths, rounded half away from zero
	// in integers, so every compiler places the letters alike.
	const int64 Scaled = static_cast<int64>(Font.LetterSpacing) * FFontCache::PointsToPixels26(Font.Size);
	const int64 Unit = 64 * 1000;
	// At 12 points a spacing of 100 gives 102400, and with half a unit added 134400 / 64000 is 2.
	// Negative values are negated first because integer division cuts towards zero, so -100 gives
	// -2.
	return static_cast<int32>(Scaled >= 0 ? (Scaled + Unit / 2) / Unit : -((-Scaled + Unit / 2) / Unit));
}

int32 YelkStandinFonts::MeasureWidth(const FString& Text, const FSlateFontInfo& Font)
{
	const TArray<uint32> CodePoints = DecodeText(Text);
	// Spacing goes between letters, not after the last one, so five letters have four gaps.
	const int32 Spacing = CodePoints.Num() > 1 ? GetLetterSpacingPixels(Font) * (CodePoints.Num() - 1) : 0;
	if (!IsFontAvailable(Font))
	{
		return CodePoints.Num() * EstimateAdvance(Font) + Spacing;
	}
	int32 Width = 0;
	for (uint32 CodePoint : CodePoints)
	{
		Width += GetGlyph(Font, CodePoint).Advance;
	}
	return Width + Spacing;
}

FString YelkStandinFonts::EllipsizeText(const FString& Text, const FSlateFontInfo& Font, float MaxWidth)
{
	if (static_cast<float>(MeasureWidth(Text, Font)) <= MaxWidth)
	{
		return Text;
	}
	const FString Ellipsis(TEXT("\u2026"));
	// Cut at whole code points (a surrogate pair stays together), the longest
	// start that still fits with the ellipsis.
	const TArray<uint32> CodePoints = DecodeText(Text);
	// The result if not even one letter fits; the ellipsis is returned even when it is itself
	// wider than MaxWidth.
	FString Best = Ellipsis;
	FString Head;
	for (const uint32 CodePoint : CodePoints)
	{
		if (CodePoint >= 0x10000)
		{
			// Splits the code point back into the pair that DecodeText joined.
			Head.AppendChar(static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10)));
			Head.AppendChar(static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
		}
		else
		{
			Head.AppendChar(static_cast<TCHAR>(CodePoint));
		}
		// Spaces at the cut are trimmed from the candidate but kept in Head, since a following
		// word may still need them.
		const FString Candidate = Head.TrimEnd() + Ellipsis;
		if (static_cast<float>(MeasureWidth(Candidate, Font)) > MaxWidth)
		{
			break;
		}
		Best = Candidate;
	}
	return Best;
}

TArray<FString> YelkStandinFonts::WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth)
{
	TArray<FString> Lines;
	TArray<FString> Paragraphs;
	// Empty pieces are kept here so that blank lines in the text survive as lines.
	Text.ParseIntoArray(Paragraphs, TEXT("\n"), false);
	if (Paragraphs.Num() == 0)
	{
		Paragraphs.Add(FString());
	}
	for (const FString& Paragraph : Paragraphs)
	{
		// A paragraph that fits stays as it is, its runs of spaces too.
		if (WrapWidth <= 0.0f || static_cast<float>(MeasureWidth(Paragraph, Font)) <= WrapWidth)
		{
			Lines.Add(Paragraph);
			continue;
		}
		// Greedy: words join the line while it still fits.
		TArray<FString> Words;
		// Empty pieces are dropped here, so in a wrapped paragraph runs of spaces shrink to one.
		Paragraph.ParseIntoArray(Words, TEXT(" "), true);
		FString Line;
		for (const FString& Word : Words)
		{
			const FString Candidate = Line.IsEmpty() ? Word : Line + TEXT(" ") + Word;
			// An empty line takes the word whatever its width, so a word wider than WrapWidth gets
			// a line of its own and is not split.
			if (Line.IsEmpty() || static_cast<float>(MeasureWidth(Candidate, Font)) <= WrapWidth)
			{
				Line = Candidate;
			}
			else
			{
				Lines.Add(Line);
				Line = Word;
			}
		}
		// Adds the unfinished last line. A paragraph of nothing but spaces that is too wide has no
		// words and yields one empty line.
		Lines.Add(Line);
	}
	return Lines;
}

TSharedRef<FSlateFontMeasure> FSlateFontMeasure::Create()
{
	return MakeShared<FSlateFontMeasure>();
}

FVector2D FSlateFontMeasure::Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const
{
	// The height is that of one line, even if the text contains line breaks.
	return FVector2D(YelkStandinFonts::MeasureWidth(Text, InFontInfo), YelkStandinFonts::GetMetrics(InFontInfo).LineHeight);
}

uint16 FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const
{
	// Clamped to the range of the return type, so the narrowing cast cannot wrap around.
	return static_cast<uint16>(FMath::Clamp(YelkStandinFonts::GetMetrics(InFontInfo).LineHeight, 0, 65535));
}

int16 FSlateFontMeasure::GetBaseline(const FSlateFontInfo& InFontInfo) const
{
	return static_cast<int16>(FMath::Clamp(YelkStandinFonts::GetMetrics(InFontInfo).Ascender, 0, 32767));
}
