/*
 * Turns the bytes of a replay into its race setup and frame count, rejecting oversized, unparsable
 * or badly named input.
 */
#include "YelkReplayHeader.h"

#include "rivlox/data_files.hpp"

namespace
{
	bool IsPlainName(const FString& Name, int32 MaxChars)
	{
		return Name.Len() >= 1 && Name.Len() <= MaxChars && race::plain_name(Name.ToUtf8());
	}
}

bool YelkReadReplayHeader(const uint8_t* Bytes, size_t Size, FYelkRaceSetup& OutSetup, int32& OutFrames)
{
	if (Size > YelkMaxRplBytes)
	{
		return false;
	}
	rivlox::Replay Replay;
	std::string Message;
	if (!rivlox::parse_rpl(Bytes, Size, Replay, &Message))
	{
		return false;
	}
	const FYelkRaceSetup Setup = YelkSetupOfHeader(Replay.header.data(), Replay.header.size());
	if (!IsPlainName(Setup.Track, YelkTrackNameChars) || !IsPlainName(Setup.Car, YelkCarIdChars))
	{
		return false;
	}
	// The outputs are assigned only after the last check, so a false return leaves the caller's
	// values alone.
	OutSetup = Setup;
	OutFrames = static_cast<int32>(Replay.inputs.size());
	return true;
}
