// The engine's minimal core include: types, strings, containers, math and
// logging that game code uses everywhere.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "UObject/ObjectMacros.h"
