// Reading the race-setup block of a replay header or a start image.
#include "YelkRaceSetup.h"
#include "YelkCoreText.h"

// Decodes the race-setup bytes into an FYelkRaceSetup, patches the gearbox choice into a start
// image, and compares and prints setups. A start image is read as if a header began at
// YelkRaceSetupByte, so both sources share one set of offsets. Texts go through the bounded reader
// below, so short input gives cut or empty texts, not an error.
FString YelkSetupText(const uint8* Bytes, size_t Size, size_t Offset, int32 MaxChars)
{
	FString Text;
	for (size_t Index = Offset; Index < Size && Index < Offset + static_cast<size_t>(MaxChars); ++Index)
	{
		if (Bytes[Index] == 0)
		{
			break;
		}
		Text.AppendChar(static_cast<TCHAR>(Bytes[Index]));
	}
	return Text;
}

FYelkRaceSetup YelkSetupOfHeader(const uint8* Header, size_t Size)
{
	FYelkRaceSetup Setup;
	Setup.Car = YelkSetupText(Header, Size, rivlox::kRplCarId, YelkCarIdChars);
	Setup.Track = YelkSetupText(Header, Size, rivlox::kRplTrackName, YelkTrackNameChars);
	// A header that ends before this byte reads as automatic, like any nonzero value.
	Setup.bManual = Size > rivlox::kRplGearbox && Header[rivlox::kRplGearbox] == 0;
	Setup.Opponent = Size > rivlox::kRplOpponent ? Header[rivlox::kRplOpponent] : 0;
	// Without an opponent OppCar stays empty whatever the bytes hold, so leftovers cannot make
	// YelkSameRace tell two solo races apart.
	if (Setup.Opponent != 0)
	{
		Setup.OppCar = YelkSetupText(Header, Size, rivlox::kRplOpponentCar, YelkCarIdChars);
	}
	return Setup;
}

FYelkRaceSetup YelkSetupOfImage(const std::vector<uint8_t>& Image)
{
	// Also keeps the unsigned subtraction below from wrapping.
	if (Image.size() <= YelkRaceSetupByte)
	{
		return FYelkRaceSetup();
	}
	return YelkSetupOfHeader(Image.data() + YelkRaceSetupByte, Image.size() - YelkRaceSetupByte);
}

bool YelkApplyGearbox(std::vector<uint8_t>& Image, bool bManual)
{
	namespace ds = rivlox::ds;
	const rivlox::DsVar<std::int8_t> SetupBytes[] = { ds::kRaceSetup[rivlox::race_setup::kGearbox],
		ds::kRaceSetupCopy[rivlox::race_setup::kGearbox] };
	const rivlox::DsVar<std::uint8_t> RecordByte = ds::kPlayerRecord[rivlox::car_record::kTransmission];
	// Every address is checked before the first write, so a false return leaves no partial change.
	for (const rivlox::DsVar<std::int8_t> Byte : SetupBytes)
	{
		if (!rivlox::in_image(Image, rivlox::ds_address(Byte)))
		{
			return false;
		}
	}
	if (!rivlox::in_image(Image, rivlox::ds_address(RecordByte)))
	{
		return false;
	}
	const uint8 Value = bManual ? 0 : 1;
	for (const rivlox::DsVar<std::int8_t> Byte : SetupBytes)
	{
		rivlox::ds_set(Image, Byte, static_cast<std::int8_t>(Value));
	}
	rivlox::ds_set(Image, RecordByte, Value);
	return true;
}

bool YelkSameRace(const FYelkRaceSetup& A, const FYelkRaceSetup& B)
{
	// bManual is left out: races differing only in gearbox count as the same.
	return A.Track.Equals(B.Track, ESearchCase::CaseSensitive) && A.Car.Equals(B.Car, ESearchCase::CaseSensitive) &&
		A.Opponent == B.Opponent && A.OppCar.Equals(B.OppCar, ESearchCase::CaseSensitive);
}

FString YelkRaceText(const FYelkRaceSetup& Setup)
{
	FString Text = Setup.Track + TEXT(" / ") + Setup.Car;
	if (Setup.Opponent != 0)
	{
		Text += FString::Printf(TEXT(" + soupeř OPP%d v %s"), Setup.Opponent, *Setup.OppCar);
	}
	else
	{
		Text += TEXT(" bez soupeře");
	}
	return Text;
}
