// Stand-in only: the background workers behind AsyncTask.
#pragma once

#include "CoreTypes.h"

// Blocks until every task launched so far has finished.
void YelkWaitForStandinTasks();
// While held, launched tasks wait and no worker starts one (tests use this
// to see work in flight); releasing lets them run.
void YelkHoldStandinTasks(bool bHold);
// How many workers the pool runs.
int32 YelkNumStandinWorkers();
