// FString::Printf: a printf-style formatter over typed arguments. Numbers are
// formatted by the C library in the "C" locale, one conversion at a time.
#include "Containers/UnrealString.h"

#include <cstdio>
#include <string>

namespace
{
	// One parsed conversion, such as "%-8.3f". Flags keeps the characters as written for the C
	// library, while bLeftAlign serves AppendPadded, which pads strings and characters itself.
	struct FSpec
	{
		std::string Flags;
		// -1 means not given, here and for Precision.
		int32 Width = -1;
		int32 Precision = -1;
		bool bLeftAlign = false;
		bool bZeroPad = false;
		TCHAR Conversion = 0;
	};

	// Reads one number of a width or precision from the format; "*" takes it
	// from the next argument.
	int32 ReadCount(const TCHAR*& P, const FPrintfArg* Args, int32 ArgCount, int32& NextArg, bool& bFromArg)
	{
		// Set on every call, since the caller reuses one variable for the width and the precision.
		bFromArg = false;
		if (*P == '*')
		{
			++P;
			bFromArg = true;
			if (NextArg >= ArgCount)
			{
				return -1;
			}
			const FPrintfArg& Arg = Args[NextArg++];
			const int64 Value = Arg.Kind == FPrintfArg::EKind::Unsigned ? static_cast<int64>(Arg.Unsigned) : Arg.Signed;
			// Clamped before narrowing to int32, which also bounds the padding an argument can ask
			// for.
			return Value > 100000 ? 100000 : (Value < -100000 ? -100000 : static_cast<int32>(Value));
		}
		int32 Value = 0;
		bool bAny = false;
		while (FChar::IsDigit(*P))
		{
			bAny = true;
			// Digits stop counting once the value passes 100000, so a long run cannot overflow
			// int32; the largest result is 1000009.
			Value = Value > 100000 ? Value : Value * 10 + (*P - '0');
			++P;
		}
		// -1 tells "no digits" apart from an explicit 0.
		return bAny ? Value : -1;
	}

	// Brings a numeric argument to int64, because its kind need not match the conversion in the
	// format. Strings and pointers give 0.
	int64 AsSigned(const FPrintfArg& Arg)
	{
		switch (Arg.Kind)
		{
		case FPrintfArg::EKind::Signed:
			return Arg.Signed;
		case FPrintfArg::EKind::Unsigned:
			return static_cast<int64>(Arg.Unsigned);
		case FPrintfArg::EKind::Double:
			// Out-of-range and NaN values have no integer; they print as 0
			// rather than taking the undefined conversion.
			return (Arg.Double > -9.2e18 && Arg.Double < 9.2e18) ? static_cast<int64>(Arg.Double) : 0;
		default:
			return 0;
		}
	}

	// Counterpart of AsSigned for the floating conversions: "%f" with the integer 3 prints
	// 3.000000.
	double AsDouble(const FPrintfArg& Arg)
	{
		switch (Arg.Kind)
		{
		case FPrintfArg::EKind::Double:
			return Arg.Double;
		case FPrintfArg::EKind::Signed:
			return static_cast<double>(Arg.Signed);
		case FPrintfArg::EKind::Unsigned:
			return static_cast<double>(Arg.Unsigned);
		default:
			return 0.0;
		}
	}

	// Rebuilds a C format for one value: flag "-", width 8, precision 3 and 'f' give "%-8.3f". A
	// negative width or precision is left out.
	std::string CFormat(const FSpec& Spec, const char* Length, char Conversion)
	{
		std::string Format = "%" + Spec.Flags;
		if (Spec.Width >= 0)
		{
			Format += std::to_string(Spec.Width);
		}
		if (Spec.Precision >= 0)
		{
			Format += "." + std::to_string(Spec.Precision);
		}
		Format += Length;
		Format += Conversion;
		return Format;
	}

	// T must be the type that Format names, because snprintf reads the value by the format alone.
	template <typename T>
	void AppendC(std::u16string& Out, const std::string& Format, T Value)
	{
		char Small[128];
		// snprintf returns the full length even when it had to cut the text, so this first call
		// also measures.
		const int Needed = std::snprintf(Small, sizeof(Small), Format.c_str(), Value);
		if (Needed < 0)
		{
			return;
		}
		std::string Text;
		if (static_cast<size_t>(Needed) < sizeof(Small))
		{
			Text.assign(Small, static_cast<size_t>(Needed));
		}
		else
		{
			// One more than the length, because snprintf also writes a terminator; the second
			// resize drops it.
			Text.resize(static_cast<size_t>(Needed) + 1);
			std::snprintf(Text.data(), Text.size(), Format.c_str(), Value);
			Text.resize(static_cast<size_t>(Needed));
		}
		for (char C : Text)
		{
			// Goes through unsigned char so that a byte above 0x7F does not sign-extend into
			// another unit.
			Out.push_back(static_cast<unsigned char>(C));
		}
	}

	// Precision cuts the text before the width pads it: "%5.2s" with "abc" gives three spaces and
	// "ab".
	void AppendPadded(std::u16string& Out, const std::u16string& Text, const FSpec& Spec)
	{
		std::u16string Piece = Text;
		if (Spec.Precision >= 0 && static_cast<size_t>(Spec.Precision) < Piece.size())
		{
			Piece.resize(static_cast<size_t>(Spec.Precision));
		}
		// Comparing before subtracting keeps the unsigned difference from wrapping when the text
		// already fills the width.
		const size_t Pad = Spec.Width > 0 && static_cast<size_t>(Spec.Width) > Piece.size() ? static_cast<size_t>(Spec.Width) - Piece.size() : 0;
		if (!Spec.bLeftAlign)
		{
			Out.append(Pad, ' ');
		}
		Out += Piece;
		if (Spec.bLeftAlign)
		{
			Out.append(Pad, ' ');
		}
	}
}

// Walks the format once, copying plain text and giving each conversion the next argument. A "*"
// takes its argument before the value does, so "%*d" needs two. A conversion with no argument left
// prints nothing.
FString FString::PrintfImpl(const TCHAR* Format, const FPrintfArg* Args, int32 ArgCount)
{
	std::u16string Out;
	if (!Format)
	{
		return FString();
	}
	int32 NextArg = 0;
	const TCHAR* P = Format;
	while (*P)
	{
		if (*P != '%')
		{
			Out.push_back(*P++);
			continue;
		}
		// Kept so that an unfinished or unknown conversion can be copied from its percent sign on.
		const TCHAR* SpecStart = P;
		++P;
		if (*P == '%')
		{
			Out.push_back('%');
			++P;
			continue;
		}
		FSpec Spec;
		while (*P == '-' || *P == '+' || *P == ' ' || *P == '0' || *P == '#')
		{
			Spec.bLeftAlign |= *P == '-';
			Spec.bZeroPad |= *P == '0';
			Spec.Flags.push_back(static_cast<char>(*P));
			++P;
		}
		bool bFromArg = false;
		Spec.Width = ReadCount(P, Args, ArgCount, NextArg, bFromArg);
		// As in C, a negative width from an argument means left-align: -6 acts as "-" with width
		// 6.
		if (bFromArg && Spec.Width < 0)
		{
			Spec.bLeftAlign = true;
			Spec.Flags.push_back('-');
			Spec.Width = -Spec.Width;
		}
		if (*P == '.')
		{
			++P;
			Spec.Precision = ReadCount(P, Args, ArgCount, NextArg, bFromArg);
			// A negative precision from an argument stays negative and so counts as not given.
			if (Spec.Precision < 0 && !bFromArg)
			{
				Spec.Precision = 0; // "%.f" means precision 0
			}
		}
		// Length modifiers only describe the C argument; the typed arguments
		// carry their own size, so they are read and dropped.
		while (*P == 'h' || *P == 'l' || *P == 'j' || *P == 'z' || *P == 't' || *P == 'L' || *P == 'q')
		{
			++P;
		}
		if (P[0] == 'I' && P[1] == '6' && P[2] == '4')
		{
			P += 3;
		}
		Spec.Conversion = *P;
		if (!Spec.Conversion)
		{
			// A format ending inside a conversion prints what was there.
			Out.append(SpecStart, P);
			break;
		}
		++P;
		const FPrintfArg* Arg = NextArg < ArgCount ? &Args[NextArg] : nullptr;
		switch (Spec.Conversion)
		{
		case 'd':
		case 'i':
			if (Arg)
			{
				++NextArg;
				// "ll" matches the cast to long long, whatever size the argument had.
				AppendC(Out, CFormat(Spec, "ll", 'd'), static_cast<long long>(AsSigned(*Arg)));
			}
			break;
		case 'u':
		case 'x':
		case 'X':
		case 'o':
			if (Arg)
			{
				++NextArg;
				uint64 Value = Arg->Kind == FPrintfArg::EKind::Unsigned ? Arg->Unsigned : static_cast<uint64>(AsSigned(*Arg));
				// For an int32 the mask is 0xFFFFFFFF, so -1 under "%x" prints ffffffff.
				// Eight-byte values stay out because shifting by 64 is undefined.
				if (Arg->Kind == FPrintfArg::EKind::Signed && Arg->Size < 8)
				{
					// A negative int32 prints as its 32-bit pattern, as in C.
					Value &= (uint64(1) << (8 * Arg->Size)) - 1;
				}
				AppendC(Out, CFormat(Spec, "ll", static_cast<char>(Spec.Conversion)), static_cast<unsigned long long>(Value));
			}
			break;
		case 'f':
		case 'F':
		case 'e':
		case 'E':
		case 'g':
		case 'G':
		case 'a':
		case 'A':
			if (Arg)
			{
				++NextArg;
				AppendC(Out, CFormat(Spec, "", static_cast<char>(Spec.Conversion)), AsDouble(*Arg));
			}
			break;
		case 'c':
			if (Arg)
			{
				++NextArg;
				const uint64 Unit = Arg->Kind == FPrintfArg::EKind::Unsigned ? Arg->Unsigned : static_cast<uint64>(AsSigned(*Arg));
				FSpec CharSpec = Spec;
				// A precision of 0 would otherwise make AppendPadded cut the character away.
				CharSpec.Precision = -1;
				AppendPadded(Out, std::u16string(1, static_cast<TCHAR>(Unit)), CharSpec);
			}
			break;
		case 's':
		case 'S':
			if (Arg)
			{
				++NextArg;
				std::u16string Text;
				if (Arg->Kind == FPrintfArg::EKind::Wide)
				{
					Text = Arg->Wide ? Arg->Wide : u"(null)";
				}
				else if (Arg->Kind == FPrintfArg::EKind::Narrow)
				{
					Text = Arg->Narrow ? YelkUtf::Utf8ToUtf16(Arg->Narrow) : u"(null)";
				}
				else
				{
					// A number or a pointer under "%s" is not read as text; this marker shows the
					// mismatch.
					Text = u"(invalid)";
				}
				AppendPadded(Out, Text, Spec);
			}
			break;
		case 'p':
			if (Arg)
			{
				++NextArg;
				AppendC(Out, CFormat(Spec, "", 'p'), Arg->Kind == FPrintfArg::EKind::Pointer ? Arg->Pointer : nullptr);
			}
			break;
		// No value argument is consumed here, so the next conversion still gets it.
		default:
			// An unknown conversion is copied as written.
			Out.append(SpecStart, P);
			break;
		}
	}
	return FString(std::move(Out));
}
