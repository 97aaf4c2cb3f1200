#include "Selectors/YelkSelectorAutomation.h"

void StartSelectorAutomation(UWorld* World)
{
}
