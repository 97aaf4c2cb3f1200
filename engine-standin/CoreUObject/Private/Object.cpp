/*
 * Tracks every live UObject in one locked registry and builds validity tests, object searches,
 * unique names and destruction on it. The UObject constructor enters an object with a fresh serial
 * and the destructor removes it. Searches and collectors work on a sorted snapshot taken under the
 * lock, so object code runs after it is released. The mutex is not recursive: code holding it must
 * not construct, destroy or look up an object.
 */
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/GCObject.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
	struct FRegistry
	{
		std::mutex Lock;
		std::unordered_map<const UObject*, uint64> Live;
		// Serials start at 1 so that SerialOf can return 0 for an object that is not live.
		uint64 NextSerial = 1;
		uint64 NextName = 0;
	};

	FRegistry& Registry()
	{
		static FRegistry Instance;
		return Instance;
	}

	// Only looks the address up and does not read through it, so it can be asked about an object
	// that may already be freed.
	bool IsRegistered(const void* Object)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		return R.Live.count(static_cast<const UObject*>(Object)) != 0;
	}

	// A delegate bound to an object stops calling it once the object is
	// marked as garbage, as the engine's do for objects pending destruction.
	bool IsUsable(const void* Object)
	{
		return IsRegistered(Object) && !static_cast<const UObject*>(Object)->IsGarbage();
	}

	// Runs during static initialisation and hands the delegates their test for whether a bound
	// object may still be called.
	const bool bAliveTestInstalled = [] {
		YelkDelegateDetail::ObjectAliveTest() = &IsUsable;
		return true;
	}();

	// The live objects, oldest first, as (serial, object) pairs.
	std::vector<std::pair<uint64, UObject*>> SnapshotBySerial()
	{
		std::vector<std::pair<uint64, UObject*>> Objects;
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		Objects.reserve(R.Live.size());
		for (const auto& Entry : R.Live)
		{
			Objects.emplace_back(Entry.second, const_cast<UObject*>(Entry.first));
		}
		// The map has no useful order. Serials are unique, so they alone decide the sort and the
		// pointers are never compared.
		std::sort(Objects.begin(), Objects.end());
		return Objects;
	}

	// Destroys the objects in the order given: every BeginDestroy first, so
	// that none of them sees a neighbour already freed, then the deletes.
	int32 Destroy(const std::vector<UObject*>& Doomed)
	{
		for (UObject* Object : Doomed)
		{
			Object->ConditionalBeginDestroy();
		}
		for (UObject* Object : Doomed)
		{
			// Runs ~UObject, which takes the registry lock, so Destroy must be called without it.
			delete Object;
		}
		return static_cast<int32>(Doomed.size());
	}

	TArray<UClass*>& ClassList()
	{
		static TArray<UClass*> Classes;
		return Classes;
	}

	// Drops a leading A or U only when a capital follows: "UObject" becomes "Object", while
	// "Actor" and the single letter "A" stay as they are.
	FString WithoutPrefix(const FString& CppName)
	{
		if (CppName.Len() > 1 && (CppName[0] == 'A' || CppName[0] == 'U') && FChar::IsUpper(CppName[1]))
		{
			return CppName.RightChop(1);
		}
		return CppName;
	}
}

namespace YelkObjectDetail
{
	void Register(UObject* Object)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		R.Live[Object] = R.NextSerial++;
	}

	// A new object can be given the address of a freed one, so the address alone proves nothing.
	// If the object with serial 5 dies and one with serial 9 takes its place, a holder that
	// remembers 5 gets false.
	bool IsAlive(const UObject* Object, uint64 Serial)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		const auto It = R.Live.find(Object);
		return It != R.Live.end() && It->second == Serial;
	}

	uint64 SerialOf(const UObject* Object)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		const auto It = R.Live.find(Object);
		return It != R.Live.end() ? It->second : 0;
	}

	// One counter serves all hints, so numbers do not restart per class: "Object_0" may be
	// followed by "Pawn_1".
	FName MakeUniqueName(const FString& ClassHint)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		return FName(FString::Printf(TEXT("%s_%llu"), *ClassHint, static_cast<unsigned long long>(R.NextName++)));
	}

	// PostInitProperties comes last, after the outer and name have been handed over, so an
	// override can rely on them. A none name is replaced by a generated one.
	void Adopt(UObject* Object, UObject* Outer, FName Name, const UClass* Class)
	{
		Object->InitObject(Outer, Name.IsNone() ? MakeUniqueName(Class ? Class->GetName() : FString(TEXT("Object"))) : Name);
		Object->MarkCollectable();
		Object->PostInitProperties();
	}

	bool ListClass(UClass* Class)
	{
		ClassList().AddUnique(Class);
		return true;
	}

	const TArray<UClass*>& ListedClasses()
	{
		return ClassList();
	}
}

UObject::UObject()
{
	(void)bAliveTestInstalled;
	YelkObjectDetail::Register(this);
}

UObject::~UObject()
{
	FRegistry& R = Registry();
	std::lock_guard<std::mutex> Guard(R.Lock);
	R.Live.erase(this);
}

UClass* UObject::StaticClass()
{
	static UClass* Class = new UClass(TEXT("UObject"), nullptr, false, &YelkObjectDetail::Construct<UObject>);
	return Class;
}

bool UObject::IsA(const UClass* Class) const
{
	return Class != nullptr && GetClass()->IsChildOf(Class);
}

UWorld* UObject::GetWorld() const
{
	return Outer ? Outer->GetWorld() : nullptr;
}

// Starts at the outer, so an object is not inside itself, and a null argument gives false.
bool UObject::IsIn(const UObject* Object) const
{
	for (const UObject* Next = Outer; Next; Next = Next->Outer)
	{
		if (Next == Object)
		{
			return true;
		}
	}
	return false;
}

void UObject::ConditionalBeginDestroy()
{
	if (!bBegunDestroy)
	{
		// Set before the call, so that a BeginDestroy which leads back here does not run twice.
		bBegunDestroy = true;
		BeginDestroy();
	}
}

bool UObject::IsValidLowLevel() const
{
	return IsRegistered(this);
}

bool IsValid(const UObject* Object)
{
	return Object != nullptr && IsRegistered(Object) && !Object->IsGarbage();
}

UClass::UClass(const TCHAR* InCppName, UClass* InSuperClass, bool bInAbstract, FConstructor InConstructor)
	: CppName(InCppName), SuperClass(InSuperClass), bAbstract(bInAbstract), Constructor(InConstructor)
{
	// Classes do not pass through Adopt, so the constructor names them itself, and rooting keeps
	// the collectors away from them.
	InitObject(nullptr, FName(WithoutPrefix(CppName)));
	AddToRoot();
}

bool UClass::IsChildOf(const UClass* Other) const
{
	for (const UClass* Next = this; Next; Next = Next->SuperClass)
	{
		if (Next == Other)
		{
			return true;
		}
	}
	return false;
}

// Null also comes back when the constructor function cannot make the type, so callers must test
// the result.
UObject* UClass::MakeInstance() const
{
	return bAbstract || Constructor == nullptr ? nullptr : Constructor();
}

// The class itself is left out, and a null class finds nothing. Matches are added to Results
// without clearing it first.
void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive)
{
	for (UClass* Class : ClassList())
	{
		if (Class == ClassToLookFor || ClassToLookFor == nullptr)
		{
			continue;
		}
		if (bRecursive ? Class->IsChildOf(ClassToLookFor) : Class->GetSuperClass() == ClassToLookFor)
		{
			Results.Add(Class);
		}
	}
}

// Appends matches oldest first. A null Outer finds the objects without an outer in the direct
// search, but nothing in the nested one.
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects)
{
	for (const auto& Entry : SnapshotBySerial())
	{
		UObject* Object = Entry.second;
		if (bIncludeNestedObjects ? Object->IsIn(Outer) : Object->GetOuter() == Outer)
		{
			Results.Add(Object);
		}
	}
}

UPackage* GetTransientPackage()
{
	static UPackage* Package = [] {
		UPackage* P = new UPackage();
		P->InitObject(nullptr, FName(TEXT("/Engine/Transient")));
		P->AddToRoot();
		return P;
	}();
	return Package;
}

// Destroys only objects already marked as garbage, and leaves rooted ones alone. Going newest
// first means an object made after its outer goes before it: with serials 3, 5 and 8, and 3 and 8
// marked, 8 is destroyed before 3 and the result is 2.
int32 CollectGarbage()
{
	std::vector<UObject*> Doomed;
	const auto Objects = SnapshotBySerial();
	for (auto It = Objects.rbegin(); It != Objects.rend(); ++It)
	{
		UObject* Object = It->second;
		if (Object->IsCollectable() && Object->IsGarbage() && !Object->IsRooted())
		{
			Doomed.push_back(Object);
		}
	}
	return Destroy(Doomed);
}

// Harsher than CollectGarbage: an object need not be marked to go. It survives only if it is
// rooted, not collectable, or reported by a referencer itself; being the outer of a reported
// object does not save it.
int32 YelkPurgeUnrootedObjects()
{
	std::vector<UObject*> Doomed;
	const TArray<UObject*> Referenced = FGCObject::GatherStandinReferences();
	const auto Objects = SnapshotBySerial();
	for (auto It = Objects.rbegin(); It != Objects.rend(); ++It)
	{
		UObject* Object = It->second;
		if (Object->IsCollectable() && !Object->IsRooted() && !Referenced.Contains(Object))
		{
			// The whole batch is marked before the first BeginDestroy runs, so IsValid and the
			// delegate test already refuse every doomed object by then.
			Object->MarkAsGarbage();
			Doomed.push_back(Object);
		}
	}
	return Destroy(Doomed);
}

int32 YelkNumCollectableObjects()
{
	int32 Count = 0;
	for (const auto& Entry : SnapshotBySerial())
	{
		Count += Entry.second->IsCollectable() ? 1 : 0;
	}
	return Count;
}

// Outer plays no part, since the counter is shared by all objects. The base is BaseName, else the
// class name, else "Object".
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	(void)Outer;
	const FString Base = BaseName.IsNone() ? (Class != nullptr ? Class->GetName() : FString(TEXT("Object"))) : BaseName.ToString();
	return YelkObjectDetail::MakeUniqueName(Base);
}
