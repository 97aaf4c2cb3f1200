/*
 * Keeps a process-wide table of named modules, each with a factory that builds it on demand.
 * Registration only stores the factory; the module object first exists when LoadModule runs that
 * factory, and the table entry then owns it. Each load takes a rising number, and shutdown follows
 * those numbers backwards. FModuleManager's methods shown here work on this one table, not on
 * members of the manager object.
 */
#include "Modules/ModuleManager.h"
#include "Templates/UniquePtr.h"

#include <utility>

namespace
{
	struct FModuleEntry
	{
		FName Name;
		FModuleManager::FInitializeModuleFunction Factory;
		TUniquePtr<IModuleInterface> Module;
		// Stays -1 until LoadModule runs the factory; a higher number means a later load.
		int32 LoadOrder = -1;
	};

	struct FRegistry
	{
		TArray<FModuleEntry> Entries;
		int32 NextLoadOrder = 0;
	};

	// Never destroyed: registrants are statics of other files.
	FRegistry& Registry()
	{
		static FRegistry* Instance = new FRegistry();
		return *Instance;
	}

	FModuleEntry* FindEntry(const FName& Name)
	{
		for (FModuleEntry& Entry : Registry().Entries)
		{
			if (Entry.Name == Name)
			{
				return &Entry;
			}
		}
		return nullptr;
	}
}

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Instance;
	return Instance;
}

void FModuleManager::RegisterStaticallyLinkedModule(const FName& ModuleName, FInitializeModuleFunction Factory)
{
	if (FModuleEntry* Existing = FindEntry(ModuleName))
	{
		// A second registration of a name swaps the factory but keeps a module already loaded, and
		// names stay unique for FindEntry.
		Existing->Factory = std::move(Factory);
		return;
	}
	FModuleEntry Entry;
	Entry.Name = ModuleName;
	Entry.Factory = std::move(Factory);
	Registry().Entries.Add(std::move(Entry));
}

bool FModuleManager::IsModuleKnown(const FName& ModuleName) const
{
	return FindEntry(ModuleName) != nullptr;
}

bool FModuleManager::IsModuleLoaded(const FName& ModuleName) const
{
	const FModuleEntry* Entry = FindEntry(ModuleName);
	return Entry && Entry->Module.IsValid();
}

IModuleInterface* FModuleManager::LoadModule(const FName& ModuleName)
{
	FModuleEntry* Entry = FindEntry(ModuleName);
	if (!Entry)
	{
		return nullptr;
	}
	if (!Entry->Module.IsValid() && Entry->Factory)
	{
		Entry->Module.Reset(Entry->Factory());
		// The number is taken before StartupModule, so a module loaded from inside another's
		// startup ranks higher and is shut down first.
		Entry->LoadOrder = Registry().NextLoadOrder++;
		if (Entry->Module.IsValid())
		{
			Entry->Module->StartupModule();
		}
	}
	return Entry->Module.Get();
}

void FModuleManager::UnloadModulesAtShutdown()
{
	for (;;)
	{
		FModuleEntry* Last = nullptr;
		for (FModuleEntry& Entry : Registry().Entries)
		{
			if (Entry.Module.IsValid() && (!Last || Entry.LoadOrder > Last->LoadOrder))
			{
				Last = &Entry;
			}
		}
		if (!Last)
		{
			return;
		}
		Last->Module->ShutdownModule();
		// Clearing the pointer takes this entry out of the next scan; without it the loop would
		// never end. Load orders 0, 1, 2 shut down as 2, 1, 0.
		Last->Module.Reset();
	}
}

TArray<FName> FModuleManager::GetRegisteredModuleNames() const
{
	TArray<FName> Names;
	for (const FModuleEntry& Entry : Registry().Entries)
	{
		Names.Add(Entry.Name);
	}
	return Names;
}
