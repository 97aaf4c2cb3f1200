// IModuleInterface: what the module manager knows of a loaded module.
#pragma once

#include "CoreTypes.h"

class IModuleInterface
{
public:
	virtual ~IModuleInterface() = default;
	virtual void StartupModule() {}
	virtual void ShutdownModule() {}
	virtual bool IsGameModule() const { return false; }
};

// The module object of a game module that does its work elsewhere.
class FDefaultGameModuleImpl : public IModuleInterface
{
public:
	bool IsGameModule() const override { return true; }
};

class FDefaultModuleImpl : public IModuleInterface
{
};
