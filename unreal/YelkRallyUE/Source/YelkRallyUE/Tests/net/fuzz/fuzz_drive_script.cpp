// Fuzz target of the drive script's reader: any text is read as a script
// (the input's bytes as UTF-8), and the inputs of a read script are stepped
// through by the driver. Besides crashes and undefined behaviour it checks
// the reader's limits: a read script holds 1 to 65535 frames of input bits
// the seven inputs can make, a refused one no frame and a reason naming its
// line; the driver's wait is never negative nor above 65535 steps whatever
// the delay.
#include "Net/YelkNetDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > (1u << 20))
	{
		return 0;
	}
	FYelkNetDriver Driver;
	FString Error;
	const FString Text = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
	if (!YelkParseDriveScript(Text, Driver.Inputs, Error))
	{
		if (!Driver.Inputs.IsEmpty() || !Error.StartsWith(TEXT("line ")))
		{
			std::abort();
		}
		return 0;
	}
	if (Driver.Inputs.Num() < 1 || Driver.Inputs.Num() > 0xFFFF)
	{
		std::abort();
	}
	for (const uint8 Bits : Driver.Inputs)
	{
		if (Bits & 0x80)
		{
			std::abort();
		}
	}
	double Delay = 0.0;
	if (Size >= sizeof(Delay))
	{
		std::memcpy(&Delay, Data, sizeof(Delay));
	}
	Driver.DelaySteps = YelkDriveDelaySteps(Delay);
	if (Driver.DelaySteps < 0 || Driver.DelaySteps > 65535)
	{
		std::abort();
	}
	for (const int32 Step : { -1, 0, Driver.DelaySteps, Driver.DelaySteps + Driver.Inputs.Num() - 1, Driver.DelaySteps + Driver.Inputs.Num() })
	{
		(void)Driver.InputAt(Step, false);
		const FYelkInput Finished = Driver.InputAt(Step, true);
		if (Finished.bThrottle || Finished.bBrake)
		{
			std::abort();
		}
	}
	return 0;
}
