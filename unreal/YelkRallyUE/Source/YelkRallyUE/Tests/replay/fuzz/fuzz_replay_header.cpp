// Fuzz target of the replay list's header reading: any bytes are read as a
// .RPL. Besides crashes and undefined behaviour it checks the rule the list
// shows rows by: a file beyond the format's size or shorter than header and
// track is never a replay, a replay's track and car are plain names of their
// lengths, and its frame count is what the file holds of the header's count.
#include "YelkReplayHeader.h"

#include "rivlox/data_files.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 2 * YelkMaxRplBytes)
	{
		return 0;
	}
	FYelkRaceSetup Setup;
	int32 Frames = -1;
	if (!YelkReadReplayHeader(Data, Size, Setup, Frames))
	{
		return 0;
	}
	if (Size > YelkMaxRplBytes || Size < rivlox::kRplInputsOffset)
	{
		std::abort();
	}
	if (Setup.Track.IsEmpty() || Setup.Track.Len() > YelkTrackNameChars || !race::plain_name(Setup.Track.ToUtf8()) ||
		Setup.Car.IsEmpty() || Setup.Car.Len() > YelkCarIdChars || !race::plain_name(Setup.Car.ToUtf8()))
	{
		std::abort();
	}
	const size_t Announced = size_t(Data[rivlox::kRplFrameCount]) | (size_t(Data[rivlox::kRplFrameCount + 1]) << 8);
	const size_t Held = Size - rivlox::kRplInputsOffset;
	if (Frames < 0 || static_cast<size_t>(Frames) != (Announced < Held ? Announced : Held))
	{
		std::abort();
	}
	return 0;
}
