/*
 * Reports failed conditions on stderr; a failed check then aborts the process, while a failed
 * ensure returns false and lets execution continue.
 */
#include "CoreTypes.h"

#include <cstdio>
#include <cstdlib>

void YelkCheckFailed(const char* Expr, const char* File, int Line)
{
	std::fprintf(stderr, "Assertion failed: %s [%s:%d]\n", Expr, File, Line);
	std::fflush(stderr);
	std::abort();
}

bool YelkEnsureFailed(const char* Expr, const char* File, int Line)
{
	std::fprintf(stderr, "Ensure condition failed: %s [%s:%d]\n", Expr, File, Line);
	return false;
}
