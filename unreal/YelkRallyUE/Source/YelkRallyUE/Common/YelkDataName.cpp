/*
 * Checks an id character by character against plain ASCII; accented letters, dots, slashes and
 * blanks fail it.
 */
#include "Common/YelkDataName.h"

bool YelkIsSafeDataName(const FString& Id)
{
	if (Id.IsEmpty())
	{
		return false;
	}
	for (const TCHAR C : Id.View())
	{
		const bool bPlain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
		if (!bPlain)
		{
			return false;
		}
	}
	return true;
}
