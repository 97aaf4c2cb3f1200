// The race-state queries: names and gearbox from the start image, the frame,
// the bike, the opponent, the classic player car record and the track map.
#include "YelkRaceSetup.h"
#include "YelkSessionHolder.h"
#include "YelkSimConvert.h"
#include "YelkSimulation.h"

#include "rivlox/memory_map.hpp"
#include "rivlox/state_hash.hpp"
#include "records/world.hpp"

namespace
{
	// bike_state() returns a bare pointer with no length, so this count alone decides how many
	// doubles GetBikeState copies.
	constexpr int32 BikeStateValues = 88;

	// The classic player car record; its state byte is the last one read, so
	// the image must reach it.
	constexpr rivlox::DsRecord<rivlox::CarRecord> PlayerRecord = rivlox::ds::kPlayerRecord;
	// One past the flag's address, so it compares directly with the image size.
	constexpr size_t GameCarStateEnd = rivlox::ds_address(PlayerRecord[rivlox::car_record::kCrashBmpFlag]) + 1;

	// The element grid is read through the row table by row, the terrain
	// grid through the one by tile z, as the track check reads them.
	constexpr int32 GridSize = 30;
	// 30 * 30 = 900 bytes for one grid; GetTrackMap returns two of them, 1800 bytes.
	constexpr int32 GridBytes = GridSize * GridSize;
	// The track map needs the start image's whole data segment.
	constexpr size_t TrackMapImageSize = rivlox::kFrameHashEnd;
}

FString UYelkSimulation::GetCarId() const
{
	// Asks only for a holder, not for a running race, so the car can still be read from the start
	// image once the race has stopped.
	return Holder ? YelkSetupOfImage(Holder->Session.startImage).Car : FString();
}

FString UYelkSimulation::GetTrackName() const
{
	return Holder ? YelkSetupOfImage(Holder->Session.startImage).Track : FString();
}

bool UYelkSimulation::IsManualGear() const
{
	if (!Holder)
	{
		return false;
	}
	const std::vector<uint8_t>& Image = Holder->Session.startImage;
	const size_t GearboxByte = YelkRaceSetupByte + rivlox::kRplGearbox;
	// A zero byte means manual. The size is tested first, so an image too short to hold the byte
	// reads as not manual.
	return Image.size() > GearboxByte && Image[GearboxByte] == 0;
}

int32 UYelkSimulation::GetFrame() const
{
	return IsRunning() ? Holder->Session.frame : 0;
}

int32 UYelkSimulation::GetSimModel() const
{
	// For a bike the start sets 2 with the sim setting and 1 without. SetOptions does not touch
	// it, so it can differ from the current settings.
	return IsRunning() ? Holder->Session.bikeVariant : 0;
}

bool UYelkSimulation::IsBike() const
{
	return IsRunning() && Holder->Session.player_car_is_bike();
}

bool UYelkSimulation::GetBikeState(TArray<double>& Out) const
{
	// Emptied before the checks, so a false return never leaves an earlier state behind; Reset
	// keeps the allocation for callers that poll.
	Out.Reset();
	if (!IsBike())
	{
		return false;
	}
	const double* State = Holder->Session.bike_state();
	if (!State)
	{
		return false;
	}
	Out.Append(State, BikeStateValues);
	return true;
}

bool UYelkSimulation::HasOpponent() const
{
	return IsRunning() && Holder->Session.opponent_info().present;
}

FString UYelkSimulation::GetOpponentCarId() const
{
	// HasOpponent() includes the running check, which is why Holder is used below without another
	// test.
	if (!HasOpponent())
	{
		return FString();
	}
	const std::vector<uint8_t>& Image = Holder->Session.startImage;
	return YelkSetupText(Image.data(), Image.size(), YelkRaceSetupByte + rivlox::kRplOpponentCar, YelkCarIdChars);
}

bool UYelkSimulation::GetOpponentInfo(FYelkOpponentInfo& Out) const
{
	// Back to defaults first, so a failed call does not show the previous opponent's data.
	Out = FYelkOpponentInfo();
	if (!IsRunning())
	{
		return false;
	}
	const rivlox::OpponentInfo Info = Holder->Session.opponent_info();
	if (!Info.present)
	{
		return false;
	}
	Out.OpponentNumber = Info.number;
	Out.OppCarId = GetOpponentCarId();
	Out.OppSpeedKmh = static_cast<float>(Info.speedMph * YelkKmhPerMph);
	Out.OppState = Info.raceState;
	Out.bOppFinished = Info.finished;
	Out.OppFinishFrame = Info.opponentFinishFrame;
	Out.PlayerFinishFrame = Info.playerFinishFrame;
	Out.OppFinishFraction = Info.finishFraction;
	Out.PlayerElement = Info.playerTotal;
	Out.OppElement = Info.opponentTotal;
	Out.bPlayerLeads = Info.playerAhead;
	Out.bGapValid = Info.gapValid;
	// One frame is 0.05 s, so a gap of 30 frames gives 1.5 s. It is filled in even when bGapValid
	// is false, so readers must test that flag.
	Out.GapSeconds = static_cast<float>(Info.gapFrames) * 0.05f;
	return true;
}

bool UYelkSimulation::GetGameCarState(FYelkGameCarState& Out) const
{
	// Out is left untouched on failure, unlike in GetOpponentInfo, so callers must check the
	// result.
	if (!IsRunning() || !Holder->Session.world)
	{
		return false;
	}
	const rivlox::Image& Mem = Holder->Session.world->memory;
	if (Mem.size() < GameCarStateEnd)
	{
		return false;
	}
	namespace car = rivlox::car_record;
	// Read from the world's current memory, not the start image, and passed on without the axis
	// and unit conversion of the pose queries.
	Out.X = rivlox::ds_get(Mem, PlayerRecord[car::kPosition[0]]);
	Out.Y = rivlox::ds_get(Mem, PlayerRecord[car::kPosition[1]]);
	Out.Z = rivlox::ds_get(Mem, PlayerRecord[car::kPosition[2]]);
	Out.AngleA = rivlox::ds_get(Mem, PlayerRecord[car::kAngles[0]]);
	Out.AngleB = rivlox::ds_get(Mem, PlayerRecord[car::kAngles[1]]);
	Out.AngleC = rivlox::ds_get(Mem, PlayerRecord[car::kAngles[2]]);
	Out.Status = rivlox::ds_get(Mem, PlayerRecord[car::kCrashBmpFlag]);
	return true;
}

// The first 900 bytes are the elements and the next 900 the terrain, each indexed as map row * 30
// + column.
bool UYelkSimulation::GetTrackMap(TArray<uint8>& Out) const
{
	Out.Empty();
	if (!Holder || Holder->Session.startImage.size() < TrackMapImageSize)
	{
		return false;
	}
	const rivlox::Image& Mem = Holder->Session.startImage;
	// The image stores pointers to the grids, so where the cells lie depends on its contents.
	const uint64 Elements = rivlox::ds_get(Mem, rivlox::ds::kElementGrid).linear();
	const uint64 Terrain = rivlox::ds_get(Mem, rivlox::ds::kTerrainGrid).linear();
	Out.SetNum(2 * GridBytes);
	for (int32 Row = 0; Row < GridSize; ++Row)
	{
		const uint64 ElementRow = Elements + rivlox::ds_get(Mem, rivlox::ds::kGridRowsByRow[Row]);
		const uint64 TerrainRow = Terrain + rivlox::ds_get(Mem, rivlox::ds::kGridRowsByZ[Row]);
		// Rows reversed: image row 0 becomes the map's row 29.
		const int32 OutRow = (GridSize - 1 - Row) * GridSize;
		for (int32 Column = 0; Column < GridSize; ++Column)
		{
			// The size check above does not bound addresses built from stored pointers and row
			// offsets, so each cell is tested before it is read. One bad cell drops the whole map
			// rather than returning part of it.
			if (!rivlox::in_image(Mem, ElementRow + Column) || !rivlox::in_image(Mem, TerrainRow + Column))
			{
				Out.Empty();
				return false;
			}
			// For Row 0 and Column 5, OutRow is 29 * 30 = 870: the element goes to 875 and the
			// terrain to 1775.
			Out[OutRow + Column] = Mem[ElementRow + Column];
			Out[GridBytes + OutRow + Column] = Mem[TerrainRow + Column];
		}
	}
	return true;
}
