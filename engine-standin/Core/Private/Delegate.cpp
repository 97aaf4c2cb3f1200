/*
 * Holds the replaceable object liveness test, which starts out reporting every pointer as alive.
 */
#include "Delegates/Delegate.h"

namespace YelkDelegateDetail
{
	static bool AlwaysAlive(const void*)
	{
		return true;
	}

	FObjectAliveTest& ObjectAliveTest()
	{
		static FObjectAliveTest Test = &AlwaysAlive;
		return Test;
	}
}
