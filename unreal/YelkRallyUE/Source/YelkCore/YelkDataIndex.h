// The packaged data index `yelkdata.index` and the extraction it drives.
//
// Index text (UTF-8): the first non-empty line begins with "YELKDATA 1" (any
// letter case), then one line per file: its size in bytes (decimal digits),
// one TAB and its path relative to the data root, with "/" between folders.
// A path must not be empty, hold "..", ":", "\" or a control character, or
// begin with "/". Lines end in CR LF, CR or LF; empty lines are skipped.
#pragma once

#include "CoreMinimal.h"
#include "YelkDataIndex.generated.h"

USTRUCT()
struct YELKCORE_API FYelkDataIndexEntry
{
	GENERATED_BODY()

	int64 Size = 0;
	FString Path;
};

// Reads an index text into OutEntries, in file order. False rejects the whole
// index (OutEntries is then empty): fewer than two lines, a wrong first line,
// a line without TAB, a size that is not digits only (or too large), or a
// path of the forbidden forms.
YELKCORE_API bool ReadDataIndex(const FString& IndexText, TArray<FYelkDataIndexEntry>& OutEntries);

// True when a relative path of the index is acceptable (see above).
YELKCORE_API bool IsSafeDataIndexPath(const FString& Path);

// Copies the data root at SourceDir to TargetDir as its index lists it, unless
// TargetDir already holds the same index and every listed file with the
// listed size (the test checks sizes only: a changed file of the same size
// goes unnoticed). Report receives one line telling what happened.
//
// TargetDir is deleted and rebuilt, so it must be a non-empty absolute path
// strictly inside the persistent download folder that neither equals nor
// contains SourceDir (nor lies inside it); otherwise nothing is touched.
// Every source file's size is compared with the index before anything is
// deleted or copied, and files are copied in pieces, never read whole.
YELKCORE_API bool ExtractPackagedData(const FString& SourceDir, const FString& TargetDir, FString& Report);
