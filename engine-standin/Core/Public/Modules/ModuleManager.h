// FModuleManager: the engine's registry of modules. Statically linked modules
// register a factory under their name during static construction (with the
// IMPLEMENT_*_MODULE macros); loading a module makes its object once and
// starts it.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/App.h"
#include "Modules/ModuleInterface.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

class FModuleManager
{
public:
	using FInitializeModuleFunction = TFunction<IModuleInterface*()>;

	static FModuleManager& Get();

	void RegisterStaticallyLinkedModule(const FName& ModuleName, FInitializeModuleFunction Factory);
	bool IsModuleKnown(const FName& ModuleName) const;
	bool IsModuleLoaded(const FName& ModuleName) const;
	// Makes and starts the module on first use; null for an unknown name.
	IModuleInterface* LoadModule(const FName& ModuleName);
	// Shuts down and drops every loaded module, the last loaded first.
	void UnloadModulesAtShutdown();
	// Names of the registered modules in registration order.
	TArray<FName> GetRegisteredModuleNames() const;
};

// A static registrant: hands the factory to the manager at static construction.
template <typename ModuleClass>
class FStaticallyLinkedModuleRegistrant
{
public:
	explicit FStaticallyLinkedModuleRegistrant(const TCHAR* ModuleName)
	{
		FModuleManager::Get().RegisterStaticallyLinkedModule(FName(ModuleName),
			[]() -> IModuleInterface* { return new ModuleClass(); });
	}
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
	static FStaticallyLinkedModuleRegistrant<ModuleImplClass> ModuleRegistrant##ModuleName(TEXT(#ModuleName));

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

// The game's main module also names the project.
struct FYelkProjectNameSetter
{
	explicit FYelkProjectNameSetter(const TCHAR* Name) { FApp::SetProjectName(Name); }
};

#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) \
	static FYelkProjectNameSetter ProjectNameSetter##ModuleName(TEXT(GameName)); \
	IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
