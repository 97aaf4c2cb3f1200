/*
 * Keeps the stored time dilation between the settings' two limits.
 */
#include "GameFramework/WorldSettings.h"

void AWorldSettings::SetTimeDilation(float NewTimeDilation)
{
	TimeDilation = FMath::Clamp(NewTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
}
