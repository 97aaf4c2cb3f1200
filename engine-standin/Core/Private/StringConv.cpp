/*
 * Converts text between UTF-8 and UTF-16, turning malformed input into U+FFFD instead of failing.
 * Each direction decodes one code point at a time and writes it in the target encoding. The
 * converter classes do this in their constructors and keep the result in Converted; a null source,
 * or a length of zero or less, gives an empty string.
 */
#include "Containers/StringConv.h"

namespace
{
	constexpr char32_t ReplacementChar = 0xFFFD;

	void AppendUtf16(std::u16string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x10000)
		{
			Out.push_back(static_cast<char16_t>(CodePoint));
		}
		else
		{
			// U+1F600 leaves 0xF600 here: its top ten bits, 0x3D, give 0xD83D and its low ten,
			// 0x200, give 0xDE00.
			CodePoint -= 0x10000;
			Out.push_back(static_cast<char16_t>(0xD800 + (CodePoint >> 10)));
			Out.push_back(static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF)));
		}
	}

	void AppendUtf8(std::string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x80)
		{
			Out.push_back(static_cast<char>(CodePoint));
		}
		else if (CodePoint < 0x800)
		{
			Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
		else if (CodePoint < 0x10000)
		{
			// U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
			Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
		else
		{
			Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
			Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
		}
	}
}

namespace YelkUtf
{
	std::u16string Utf8ToUtf16(std::string_view Utf8)
	{
		std::u16string Out;
		// No sequence yields more units than it has bytes, so this is enough for the whole result.
		Out.reserve(Utf8.size());
		size_t Pos = 0;
		while (Pos < Utf8.size())
		{
			const unsigned char Lead = static_cast<unsigned char>(Utf8[Pos]);
			int Extra = 0;
			char32_t CodePoint = 0;
			// Smallest code point that needs this many bytes; anything lower is an overlong form,
			// such as C0 80 for zero.
			char32_t Minimum = 0;
			if (Lead < 0x80)
			{
				Out.push_back(Lead);
				++Pos;
				continue;
			}
			else if ((Lead & 0xE0) == 0xC0)
			{
				Extra = 1;
				CodePoint = Lead & 0x1F;
				Minimum = 0x80;
			}
			else if ((Lead & 0xF0) == 0xE0)
			{
				Extra = 2;
				CodePoint = Lead & 0x0F;
				Minimum = 0x800;
			}
			else if ((Lead & 0xF8) == 0xF0)
			{
				Extra = 3;
				CodePoint = Lead & 0x07;
				Minimum = 0x10000;
			}
			else
			{
				// A stray continuation byte, or a lead of F8 and above, costs one byte and one
				// replacement character.
				AppendUtf16(Out, ReplacementChar);
				++Pos;
				continue;
			}
			// A truncated sequence, an overlong form, a surrogate or a value past
			// U+10FFFF becomes one replacement character for the bytes it spans.
			int Read = 0;
			while (Read < Extra && Pos + 1 + Read < Utf8.size() &&
				(static_cast<unsigned char>(Utf8[Pos + 1 + Read]) & 0xC0) == 0x80)
			{
				CodePoint = (CodePoint << 6) | (static_cast<unsigned char>(Utf8[Pos + 1 + Read]) & 0x3F);
				++Read;
			}
			if (Read < Extra || CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
			{
				AppendUtf16(Out, ReplacementChar);
				// Only the bytes read are skipped, so the byte that broke the sequence is decoded
				// afresh: E2 82 41 gives U+FFFD, then "A".
				Pos += (Read < Extra) ? 1 + Read : 1 + Extra;
				continue;
			}
			AppendUtf16(Out, CodePoint);
			Pos += 1 + Extra;
		}
		return Out;
	}

	std::string Utf16ToUtf8(std::u16string_view Utf16)
	{
		std::string Out;
		// Only a first guess, as one unit can take up to three bytes.
		Out.reserve(Utf16.size());
		for (size_t Pos = 0; Pos < Utf16.size(); ++Pos)
		{
			const char32_t Unit = Utf16[Pos];
			if (Unit >= 0xD800 && Unit <= 0xDBFF && Pos + 1 < Utf16.size() && Utf16[Pos + 1] >= 0xDC00 && Utf16[Pos + 1] <= 0xDFFF)
			{
				const char32_t Low = Utf16[Pos + 1];
				// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
				AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
				++Pos;
			}
			else if (Unit >= 0xD800 && Unit <= 0xDFFF)
			{
				AppendUtf8(Out, ReplacementChar);
			}
			else
			{
				AppendUtf8(Out, Unit);
			}
		}
		return Out;
	}
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source)
	: Converted(Source ? YelkUtf::Utf16ToUtf8(std::u16string_view(Source)) : std::string())
{
}

// The length counts UTF-16 units, so the source needs no terminator, and a zero inside it is
// converted like other units.
FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 SourceLength)
	: Converted(Source && SourceLength > 0 ? YelkUtf::Utf16ToUtf8(std::u16string_view(Source, static_cast<size_t>(SourceLength))) : std::string())
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source)
	: Converted(Source ? YelkUtf::Utf8ToUtf16(std::string_view(Source)) : std::u16string())
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLength)
	: Converted(Source && SourceLength > 0 ? YelkUtf::Utf8ToUtf16(std::string_view(Source, static_cast<size_t>(SourceLength))) : std::u16string())
{
}
