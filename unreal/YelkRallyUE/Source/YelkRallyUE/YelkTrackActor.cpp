#include "YelkTrackActor.h"
