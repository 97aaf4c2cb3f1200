// Czech messages of refused race starts.
#include "YelkStartMessages.h"
#include "YelkCoreText.h"

namespace
{
	using EKind = race::StartFailure::Kind;
	using EFile = race::StartFailure::File;

	// Returns a temporary FString; the Printf calls below take its characters with * and use them
	// within the same expression, so the pointer stays valid.
	FString Text(const std::string& Core)
	{
		return YelkFromCore(Core);
	}

	// An opponent number outside 1 to kMaxOpponent counts as no opponent, and the set-up message
	// then names just the track and the car.
	bool HasOpponent(const race::RaceRequest& Request)
	{
		return Request.opponent >= 1 && Request.opponent <= race::kMaxOpponent;
	}

	// The set-up's refusal: its text, or the core's text for the code.
	FString SetupText(const race::StartFailure& Failure)
	{
		return FString::Printf(TEXT("%s (kód %d)"), *Text(Failure.reason), Failure.code);
	}
}

// Chooses by kind. There is no default case, so a kind without its own case ends at the empty
// string below, as None does.
FString YelkStartFailureText(const race::RaceRequest& Request, const race::StartFailure& Failure)
{
	switch (Failure.kind)
	{
	case EKind::None:
		return FString();
	case EKind::BadTrackName:
	case EKind::BadSnapshotName:
		return TEXT("chybné jméno tratě: ") + Text(Failure.name);
	case EKind::BadCarId:
		return TEXT("chybné auto (4 znaky): ") + Text(Failure.name);
	case EKind::BadOpponentCarId:
		return TEXT("chybné auto soupeře (4 znaky): ") + Text(Failure.name);
	case EKind::BaseImageUnreadable:
		return TEXT("nelze číst ") + Text(Failure.path) + TEXT(" (základní paměť hry)");
	case EKind::NoTrack:
	case EKind::NoCar:
	case EKind::NoOpponent:
	case EKind::NoOpponentCar:
	case EKind::NoSnapshot:
	case EKind::NoSnapshotLayer:
	case EKind::Unreadable:
		return TEXT("nelze číst ") + Text(Failure.path);
	case EKind::SetupRefused:
		// With opponent 3 the text reads "start T / C + soupeř 3: ..."; without one the middle
		// part is dropped.
		if (HasOpponent(Request))
		{
			return FString::Printf(TEXT("start %s / %s + soupeř %d: %s"), *Text(Request.track), *Text(Request.car),
				Request.opponent, *SetupText(Failure));
		}
		return FString::Printf(TEXT("start %s / %s: %s"), *Text(Request.track), *Text(Request.car), *SetupText(Failure));
	case EKind::SessionRefused:
		return Text(Failure.reason);
	}
	return FString();
}

// These two kinds are settled before the file is looked at, whatever Failure.file holds. The rest
// goes by file, and a file with no wording of its own is handed to YelkStartFailureText.
FString YelkReplayStartFailureText(const race::RaceRequest& Request, const race::StartFailure& Failure)
{
	if (Failure.kind == EKind::BaseImageUnreadable)
	{
		return TEXT("nelze číst data/start/DEFAULT.mem");
	}
	if (Failure.kind == EKind::SetupRefused)
	{
		return FString::Printf(TEXT("start replaye %s / %s: %s"), *Text(Request.track), *Text(Request.car),
			*SetupText(Failure));
	}
	switch (Failure.file)
	{
	case EFile::Car:
		return TEXT("chybí CAR") + Text(Request.car) + TEXT(".RES");
	case EFile::Opponent:
	case EFile::OpponentCar:
		// "OPP<n>" stands as it is: the message names the kind of file.
		return TEXT("replay se soupeřem: chybí OPP<n>.RES / CAR") + Text(Request.oppCar) + TEXT(".RES");
	default:
		return YelkStartFailureText(Request, Failure);
	}
}
