// The volume variables at module start-up: the same four that the car audio
// finds or registers when it is created, so both orders give one set.
#include "Audio/YelkCarAudio.h"
#include "Settings/YelkModule.h"

void RegisterVolumeCVars()
{
	RegisterVolumeVariables();
}
