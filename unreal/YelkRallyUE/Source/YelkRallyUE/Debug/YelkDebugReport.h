// The debug report: one line that captures the game's state for a problem
// report, "YELK UE DEBUG " followed by one condensed JSON object (engine and
// build, adapter, language, the running race with its car, camera and
// environment, the game's console variables, the debug settings, the menu
// selection and the command line with the server password masked).
//
// It goes to the clipboard and to yelk_debug.txt in the saved-data folder
// (the report, CR LF, UTF-8 without a byte-order mark, replaced on every
// write).
#pragma once

#include "CoreMinimal.h"

class AYelkDebugActor;
class UWorld;

// The command line as the report shows it: every value of YelkNetPassword=
// replaced by asterisks of its length, then cut to its first 400
// characters. Masking comes first, so a cut through a password can never
// leave part of it visible.
YELKRALLYUE_API FString MaskedCommandLine(const FString& CommandLine);

// The report of World (null: the world's members are left out or false).
YELKRALLYUE_API FString BuildDebugDump(UWorld* World);

// yelk_debug.txt in the saved-data folder.
YELKRALLYUE_API FString DebugDumpPath();

// Writes Report to yelk_debug.txt; a failed write is not reported.
YELKRALLYUE_API void WriteDebugDumpFile(const FString& Report);

// The panel's "copy report": the report of the actor's world to the
// clipboard and the file, and the actor's message saying how many
// characters it holds.
YELKRALLYUE_API void CopyDebugDump(AYelkDebugActor* Actor);
