// Stand-in only: the background workers behind AsyncTask.
#pragma once

#include "CoreTypes.h"

// Blocks until every task launched so far has finished.
void YelkWaitForStandinTasks();
// How many workers the pool runs.
int32 YelkNumStandinWorkers();
