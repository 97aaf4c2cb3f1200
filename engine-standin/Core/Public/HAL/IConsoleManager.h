// Console variables: named int, float, string or bool values that code, ini
// files and the console set by text, each set carrying a priority.
//
//   IConsoleManager::Get().FindConsoleVariable(TEXT("r.VSync"))   null when unknown
//   Var->Set(TEXT("1"), ECVF_SetByCode)                           parsed by the variable's type
//   Var->SetOnChangedCallback(Delegate)                           called after every accepted set
//
// A set whose priority is lower than the priority of the set that gave the
// current value is refused (and logged), as the engine does: a value typed in
// the console is not overwritten by code. Unregistering with bKeepState keeps
// the variable and its value hidden, and a later registration of the same name
// brings it back with that value.
//
// The manager knows the engine's own variables that the game reads or writes
// (r.*, t.MaxFPS) from its creation on, with the engine's defaults.
//
// Stand-in only: every set is recorded (name, text, priority, accepted) in a
// write log that tests read with YelkConsoleLog.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"

#include <type_traits>

enum EConsoleVariableFlags : uint32
{
	ECVF_Default = 0x0,
	ECVF_Cheat = 0x1,
	ECVF_ReadOnly = 0x4,
	ECVF_Unregistered = 0x8,
	ECVF_RenderThreadSafe = 0x20,
	ECVF_Scalability = 0x40,
	ECVF_FlagMask = 0x00FFFFFF,

	// Who set the current value, lowest priority first.
	ECVF_SetByConstructor = 0x00000000,
	ECVF_SetByScalability = 0x01000000,
	ECVF_SetByGameSetting = 0x02000000,
	ECVF_SetByProjectSetting = 0x03000000,
	ECVF_SetBySystemSettingsIni = 0x04000000,
	ECVF_SetByDeviceProfile = 0x05000000,
	ECVF_SetByConsoleVariablesIni = 0x06000000,
	ECVF_SetByCommandline = 0x07000000,
	ECVF_SetByCode = 0x08000000,
	ECVF_SetByConsole = 0x09000000,
	ECVF_SetByMask = 0xFF000000,
};

inline EConsoleVariableFlags operator|(EConsoleVariableFlags A, EConsoleVariableFlags B)
{
	return static_cast<EConsoleVariableFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}

class IConsoleVariable;

using FConsoleVariableDelegate = TDelegate<void(IConsoleVariable*)>;
using FConsoleVariableMulticastDelegate = TMulticastDelegate<void(IConsoleVariable*)>;

class IConsoleObject
{
public:
	virtual ~IConsoleObject() = default;
	virtual const TCHAR* GetHelp() const = 0;
	virtual EConsoleVariableFlags GetFlags() const = 0;
	virtual IConsoleVariable* AsVariable() { return nullptr; }
};

class IConsoleVariable : public IConsoleObject
{
public:
	// Sets the value from text by the variable's type: an int reads a leading
	// integer, a float a leading number, a bool "true"/"false" or a number.
	virtual void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
	void Set(int32 InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode);
	void Set(float InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode);
	void Set(bool InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode);

	virtual int32 GetInt() const = 0;
	virtual float GetFloat() const = 0;
	virtual bool GetBool() const = 0;
	virtual FString GetString() const = 0;
	// The priority of the set that gave the current value.
	virtual EConsoleVariableFlags GetSetBy() const = 0;

	// The single change callback (a second call replaces it) and a list of
	// further ones; after an accepted set the callback runs first, then the list.
	virtual void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) = 0;
	virtual FConsoleVariableMulticastDelegate& OnChangedDelegate() = 0;
};

class IConsoleManager
{
public:
	static IConsoleManager& Get();
	virtual ~IConsoleManager() = default;

	// Registration returns the variable of that name when it is already
	// registered (its value and type unchanged).
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help,
		uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help,
		uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help,
		uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help,
		uint32 Flags = ECVF_Default) = 0;

	// Names compare without regard to ASCII case; unregistered variables are not found.
	virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const = 0;
	virtual IConsoleObject* FindConsoleObject(const TCHAR* Name) const = 0;
	virtual void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState = true) = 0;
	virtual void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState = true) = 0;
};

// A console variable registered for the lifetime of this object (usually a
// static): registers at construction, unregisters keeping its value at
// destruction.
template <typename T>
class TAutoConsoleVariable
{
public:
	TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default)
		: Variable(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
	{
	}
	~TAutoConsoleVariable()
	{
		IConsoleManager::Get().UnregisterConsoleObject(Variable, true);
	}
	TAutoConsoleVariable(const TAutoConsoleVariable&) = delete;
	TAutoConsoleVariable& operator=(const TAutoConsoleVariable&) = delete;

	T GetValueOnGameThread() const
	{
		if constexpr (std::is_same_v<T, int32>)
		{
			return Variable->GetInt();
		}
		else if constexpr (std::is_same_v<T, float>)
		{
			return Variable->GetFloat();
		}
		else if constexpr (std::is_same_v<T, bool>)
		{
			return Variable->GetBool();
		}
		else
		{
			return Variable->GetString();
		}
	}
	T GetValueOnAnyThread() const { return GetValueOnGameThread(); }
	IConsoleVariable* AsVariable() const { return Variable; }
	IConsoleVariable* operator->() const { return Variable; }

private:
	IConsoleVariable* Variable;
};

// Stand-in only: the log of console-variable sets, for tests.
struct FYelkConsoleWrite
{
	FString Name;    // the variable's registered spelling
	FString Value;   // the text set (numbers as Set formats them)
	EConsoleVariableFlags SetBy = ECVF_SetByCode;
	bool bAccepted = true;
};

struct YelkConsoleLog
{
	static const TArray<FYelkConsoleWrite>& Writes();
	static void Clear();
	// Only the accepted sets, as "name=value" in order.
	static TArray<FString> AcceptedLines();
	// Lowers the priority of every variable to "set by constructor" so that a
	// test starts from a clean slate (values are kept).
	static void ResetPriorities();
	// Returns every variable to the value it was registered with, at "set by
	// constructor" priority, as a fresh process finds it (variables stay
	// registered; no change callback runs).
	static void RestoreDefaults();
};
