/*
 * Resolves object paths to objects, first from a table of registered assets and then by asking
 * content providers in the order they were added. Registration roots an asset and clearing the
 * table unroots it again. A result that is missing, invalid or of the wrong class counts as a
 * failed load. One mutex guards the table, the providers and the failure count.
 */
#include "UObject/UObjectGlobals.h"

#include <mutex>
#include <vector>

namespace
{
	struct FAssets
	{
		std::mutex Lock;
		TMap<FString, UObject*> Registered;
		std::vector<FYelkStandinContentProvider> Providers;
		int32 FailedLoads = 0;
	};

	FAssets& Assets()
	{
		static FAssets Instance;
		return Instance;
	}

	// Object paths compare without letter case, as the engine's names do.
	FString Key(const FString& Path) { return Path.ToLower(); }
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags,
	void* Sandbox, bool bAllowObjectReconciliation)
{
	(void)InOuter;
	(void)Filename;
	(void)LoadFlags;
	(void)Sandbox;
	(void)bAllowObjectReconciliation;
	if (Name == nullptr)
	{
		return nullptr;
	}
	const FString Path(Name);
	FAssets& A = Assets();
	UObject* Found = nullptr;
	std::vector<FYelkStandinContentProvider> Providers;
	{
		std::lock_guard<std::mutex> Guard(A.Lock);
		if (UObject** Entry = A.Registered.Find(Key(Path)))
		{
			Found = *Entry;
		}
		// Copied so that providers run without the lock; one that registers an asset or loads
		// another object would deadlock otherwise.
		Providers = A.Providers;
	}
	// Stops at the first object returned, even if the class test below then rejects it.
	for (size_t Index = 0; Found == nullptr && Index < Providers.size(); ++Index)
	{
		Found = Providers[Index](Path);
	}
	if (Found != nullptr && (Class == nullptr || Found->IsA(Class)) && IsValid(Found))
	{
		return Found;
	}
	std::lock_guard<std::mutex> Guard(A.Lock);
	++A.FailedLoads;
	return nullptr;
}

void YelkRegisterStandinAsset(const FString& Path, UObject* Asset)
{
	if (Asset == nullptr)
	{
		return;
	}
	// Rooted so that a purge does not destroy it and leave a dangling pointer in the table.
	Asset->AddToRoot();
	FAssets& A = Assets();
	std::lock_guard<std::mutex> Guard(A.Lock);
	A.Registered.Add(Key(Path), Asset);
}

void YelkClearStandinAssets()
{
	FAssets& A = Assets();
	std::lock_guard<std::mutex> Guard(A.Lock);
	for (auto& Entry : A.Registered)
	{
		// Only unroots; the object itself lives on until a later purge or collection. Providers
		// stay in place.
		Entry.Value->RemoveFromRoot();
	}
	A.Registered.Empty();
	A.FailedLoads = 0;
}

void YelkAddStandinContentProvider(FYelkStandinContentProvider Provider)
{
	FAssets& A = Assets();
	std::lock_guard<std::mutex> Guard(A.Lock);
	if (std::find(A.Providers.begin(), A.Providers.end(), Provider) == A.Providers.end())
	{
		A.Providers.push_back(Provider);
	}
}

int32 YelkNumFailedStandinLoads()
{
	FAssets& A = Assets();
	std::lock_guard<std::mutex> Guard(A.Lock);
	return A.FailedLoads;
}
