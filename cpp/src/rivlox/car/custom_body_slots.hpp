#pragma once
// The custom body's wheels in the car's per-wheel arrays.

namespace rivlox {

struct VehicleDef;

// Reorders an 8-entry per-wheel array for a custom body of N wheels: new
// entry i = old entry j, j the first position of i in the body's "slots"
// list (0 when i is not in it). Nothing happens when N equals
// previousCount; afterwards previousCount = N. N is clamped to 0 .. 8.
void reorder_by_slots(double values[8], int& previousCount, int N, const VehicleDef& body);

}  // namespace rivlox
