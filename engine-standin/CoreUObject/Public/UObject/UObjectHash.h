// Finding classes and objects.
#pragma once

#include "UObject/Class.h"

// Every listed class derived from ClassToLookFor (not the class itself), in
// listing order; only direct children without bRecursive.
void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive = true);

// Every live object whose outer is Outer (or, with bIncludeNestedObjects,
// whose outer chain holds it), oldest first.
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects = true);
