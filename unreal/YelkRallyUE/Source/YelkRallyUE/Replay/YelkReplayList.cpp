#include "Replay/YelkReplayList.h"

void CloseReplayListForLevelEnd()
{
}
