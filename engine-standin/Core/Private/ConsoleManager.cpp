/*
 * Keeps the console variables, found by name regardless of case, and a log of attempts to set
 * them. The manager is built on first use and owns the variables. Set calls with numbers and
 * booleans are turned into text and end in one method, which logs the attempt, compares
 * priorities, parses the text to the variable's type and then runs the callbacks. YelkConsoleLog
 * exposes the log and lets priorities or default values be put back. Nothing here takes a lock, so
 * callers on several threads must coordinate.
 */
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "Templates/UniquePtr.h"

#include <cmath>

// The engine's own variables, registered when the manager is made.
void YelkRegisterEngineConsoleVariables(IConsoleManager& Manager);

namespace
{
	// Fixed at registration; it selects which of the four value fields a variable parses into and
	// reads from.
	enum class EVarType : uint8 { Int, Float, Bool, String };

	TArray<FYelkConsoleWrite>& WriteLog()
	{
		// Never destroyed, like the manager.
		static TArray<FYelkConsoleWrite>* Log = new TArray<FYelkConsoleWrite>();
		return *Log;
	}

	uint32 PriorityOf(uint32 Flags) { return Flags & ECVF_SetByMask; }

	const TCHAR* SetByName(uint32 SetBy)
	{
		switch (SetBy)
		{
		case ECVF_SetByConstructor: return TEXT("Constructor");
		case ECVF_SetByScalability: return TEXT("Scalability");
		case ECVF_SetByGameSetting: return TEXT("GameSetting");
		case ECVF_SetByProjectSetting: return TEXT("ProjectSetting");
		case ECVF_SetBySystemSettingsIni: return TEXT("SystemSettingsIni");
		case ECVF_SetByDeviceProfile: return TEXT("DeviceProfile");
		case ECVF_SetByConsoleVariablesIni: return TEXT("ConsoleVariablesIni");
		case ECVF_SetByCommandline: return TEXT("Commandline");
		case ECVF_SetByCode: return TEXT("Code");
		case ECVF_SetByConsole: return TEXT("Console");
		default: return TEXT("Unknown");
		}
	}

	class FConsoleVariable final : public IConsoleVariable
	{
	public:
		// Bits outside ECVF_FlagMask are dropped from the caller's flags before the constructor
		// priority is put in.
		FConsoleVariable(FString InName, EVarType InType, FString InHelp, uint32 InFlags)
			: Name(std::move(InName)), Type(InType), Help(std::move(InHelp)),
			  Flags(static_cast<EConsoleVariableFlags>((InFlags & ECVF_FlagMask) | ECVF_SetByConstructor))
		{
		}

		const TCHAR* GetHelp() const override { return *Help; }
		EConsoleVariableFlags GetFlags() const override { return Flags; }
		IConsoleVariable* AsVariable() override { return this; }

		void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy) override
		{
			const uint32 NewPriority = PriorityOf(SetBy);
			const FString Text(InValue ? InValue : TEXT(""));
			// Equal priority is accepted, so of two writes from code both take effect and the
			// later one stays.
			const bool bAccepted = NewPriority >= PriorityOf(Flags);
			WriteLog().Add(FYelkConsoleWrite{ Name, Text, static_cast<EConsoleVariableFlags>(NewPriority), bAccepted });
			if (!bAccepted)
			{
				UE_LOG(LogCore, Warning, TEXT("Setting the console variable '%s' by %s was ignored: it was set by %s"),
					*Name, SetByName(NewPriority), SetByName(PriorityOf(Flags)));
				return;
			}
			Parse(Text);
			// Updated before the callbacks run, so a callback that sets the variable again is
			// judged against the new priority. The flags outside the set-by bits survive.
			Flags = static_cast<EConsoleVariableFlags>((Flags & ~static_cast<uint32>(ECVF_SetByMask)) | NewPriority);
			// Copies: a callback may set this variable again or replace itself.
			const FConsoleVariableDelegate Single = Callback;
			// Runs on an accepted write even when the value didn't change.
			Single.ExecuteIfBound(this);
			const FConsoleVariableMulticastDelegate Listeners = Multicast;
			Listeners.Broadcast(this);
		}

		int32 GetInt() const override
		{
			// Reading as another type converts: a Float of 2.9 gives 2, and the String "12abc"
			// gives 12.
			switch (Type)
			{
			case EVarType::Int: return IntValue;
			case EVarType::Bool: return BoolValue ? 1 : 0;
			case EVarType::Float: return TruncateToInt(FloatValue);
			default: return FCString::Atoi(*StringValue);
			}
		}
		float GetFloat() const override
		{
			switch (Type)
			{
			case EVarType::Int: return static_cast<float>(IntValue);
			case EVarType::Bool: return BoolValue ? 1.0f : 0.0f;
			case EVarType::Float: return FloatValue;
			default: return FCString::Atof(*StringValue);
			}
		}
		bool GetBool() const override
		{
			switch (Type)
			{
			case EVarType::Int: return IntValue != 0;
			case EVarType::Bool: return BoolValue;
			case EVarType::Float: return FloatValue != 0.0f;
			default: return FCString::ToBool(*StringValue);
			}
		}
		FString GetString() const override
		{
			switch (Type)
			{
			case EVarType::Int: return FString::FromInt(IntValue);
			case EVarType::Bool: return BoolValue ? FString(TEXT("true")) : FString(TEXT("false"));
			case EVarType::Float: return FString::SanitizeFloat(FloatValue);
			default: return StringValue;
			}
		}
		EConsoleVariableFlags GetSetBy() const override
		{
			return static_cast<EConsoleVariableFlags>(PriorityOf(Flags));
		}

		void SetOnChangedCallback(const FConsoleVariableDelegate& InCallback) override { Callback = InCallback; }
		FConsoleVariableMulticastDelegate& OnChangedDelegate() override { return Multicast; }

		// Registration helpers of the manager.
		void SetDefault(int32 V) { IntValue = DefaultInt = V; }
		void SetDefault(float V) { FloatValue = DefaultFloat = V; }
		void SetDefault(bool V) { BoolValue = DefaultBool = V; }
		void SetDefault(const FString& V) { StringValue = DefaultString = V; }
		// The value and priority of registration, as a fresh process has them;
		// no callback runs, as none ran at registration.
		void RestoreDefault()
		{
			// Copying all four pairs saves a switch on Type; the pairs that Type doesn't use just
			// keep their initial values.
			IntValue = DefaultInt;
			FloatValue = DefaultFloat;
			BoolValue = DefaultBool;
			StringValue = DefaultString;
			ResetPriority();
		}
		// Clears the unregistered bit first and puts it back only when asked, so repeating a call
		// changes nothing. Value, priority and callbacks are kept, and an empty help text leaves
		// the old one.
		void MarkRegistered(bool bRegistered, const FString& NewHelp)
		{
			const uint32 Base = static_cast<uint32>(Flags) & ~static_cast<uint32>(ECVF_Unregistered);
			Flags = static_cast<EConsoleVariableFlags>(bRegistered ? Base : (Base | ECVF_Unregistered));
			if (bRegistered && !NewHelp.IsEmpty())
			{
				Help = NewHelp;
			}
		}
		bool IsRegistered() const { return (Flags & ECVF_Unregistered) == 0; }
		void ResetPriority()
		{
			// With these bits at zero, the next Set of whatever priority is accepted; the value
			// stays.
			Flags = static_cast<EConsoleVariableFlags>(Flags & ~static_cast<uint32>(ECVF_SetByMask));
		}
		const FString& GetName() const { return Name; }

	private:
		FString Name;
		EVarType Type;
		FString Help;
		EConsoleVariableFlags Flags;
		int32 IntValue = 0;
		float FloatValue = 0.0f;
		bool BoolValue = false;
		FString StringValue;
		int32 DefaultInt = 0;
		float DefaultFloat = 0.0f;
		bool DefaultBool = false;
		FString DefaultString;
		FConsoleVariableDelegate Callback;
		FConsoleVariableMulticastDelegate Multicast;

		// Float to int the way a C cast does, without its undefined cases.
		static int32 TruncateToInt(float Value)
		{
			if (!(Value == Value))
			{
				return 0;
			}
			// As a float the constant rounds up to 2147483648, and the largest float below it,
			// 2147483520, still fits in int32.
			if (Value >= 2147483647.0f)
			{
				return MAX_int32;
			}
			if (Value <= -2147483648.0f)
			{
				return MIN_int32;
			}
			return static_cast<int32>(Value);
		}

		void Parse(const FString& Text)
		{
			switch (Type)
			{
			// Only the leading integer counts, so an Int set to "3.9" becomes 3.
			case EVarType::Int: IntValue = FCString::Atoi(*Text); break;
			case EVarType::Float: FloatValue = FCString::Atof(*Text); break;
			case EVarType::Bool:
				if (Text.Equals(TEXT("true"), ESearchCase::IgnoreCase))
				{
					BoolValue = true;
				}
				else if (Text.Equals(TEXT("false"), ESearchCase::IgnoreCase))
				{
					BoolValue = false;
				}
				else
				{
					BoolValue = FCString::Atoi(*Text) != 0;
				}
				break;
			default: StringValue = Text; break;
			}
		}
	};

	class FConsoleManager final : public IConsoleManager
	{
	public:
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EVarType::Int, DefaultValue, Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EVarType::Float, DefaultValue, Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EVarType::Bool, DefaultValue, Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help,
			uint32 Flags) override
		{
			return Register(Name, EVarType::String, DefaultValue, Help, Flags);
		}

		IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const override
		{
			// A variable unregistered with its state kept is still stored, but hidden from
			// lookups.
			FConsoleVariable* Var = FindAny(Name);
			return (Var && Var->IsRegistered()) ? Var : nullptr;
		}
		IConsoleObject* FindConsoleObject(const TCHAR* Name) const override { return FindConsoleVariable(Name); }

		void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState) override
		{
			Unregister(FindAny(Name), bKeepState);
		}
		void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState) override
		{
			for (const TUniquePtr<FConsoleVariable>& Var : Variables)
			{
				// Only addresses are compared, so a pointer that belongs to no stored variable is
				// ignored without being read.
				if (Var.Get() == Object)
				{
					Unregister(Var.Get(), bKeepState);
					// Unregister may have removed an entry from the array being walked, so the
					// loop must not continue.
					return;
				}
			}
		}

		void ResetPriorities()
		{
			for (const TUniquePtr<FConsoleVariable>& Var : Variables)
			{
				Var->ResetPriority();
			}
		}

		void RestoreDefaults()
		{
			for (const TUniquePtr<FConsoleVariable>& Var : Variables)
			{
				Var->RestoreDefault();
			}
		}

	private:
		// Held by pointer so that the addresses given to callers stay the same when the array
		// grows.
		TArray<TUniquePtr<FConsoleVariable>> Variables;

		FConsoleVariable* FindAny(const TCHAR* Name) const
		{
			if (!Name)
			{
				return nullptr;
			}
			for (const TUniquePtr<FConsoleVariable>& Var : Variables)
			{
				if (Var->GetName().Equals(Name, ESearchCase::IgnoreCase))
				{
					return Var.Get();
				}
			}
			return nullptr;
		}

		template <typename T>
		IConsoleVariable* Register(const TCHAR* Name, EVarType Type, const T& DefaultValue, const TCHAR* Help, uint32 Flags)
		{
			// The first registration decides: for a name already stored, the new type, default and
			// flags are ignored and the current value stays, even when the variable was
			// unregistered in between with its state kept.
			if (FConsoleVariable* Existing = FindAny(Name))
			{
				// A registered name keeps its variable; a kept state comes back.
				if (!Existing->IsRegistered())
				{
					Existing->MarkRegistered(true, FString(Help ? Help : TEXT("")));
				}
				return Existing;
			}
			TUniquePtr<FConsoleVariable> Var(new FConsoleVariable(FString(Name), Type, FString(Help ? Help : TEXT("")), Flags));
			Var->SetDefault(DefaultValue);
			FConsoleVariable* Raw = Var.Get();
			Variables.Add(std::move(Var));
			return Raw;
		}

		void Unregister(FConsoleVariable* Var, bool bKeepState)
		{
			if (!Var)
			{
				return;
			}
			if (bKeepState)
			{
				Var->MarkRegistered(false, FString());
				return;
			}
			// Destroys the variable, so pointers to it that callers kept are no longer valid.
			Variables.RemoveAll([Var](const TUniquePtr<FConsoleVariable>& Entry) { return Entry.Get() == Var; });
		}
	};

	FConsoleManager& Manager()
	{
		// Never destroyed: static console variables of other files unregister
		// themselves during exit, in whatever order the run time chooses.
		static FConsoleManager* Instance = [] {
			FConsoleManager* Made = new FConsoleManager();
			// The new manager is passed in because asking for it through IConsoleManager::Get here
			// would re-enter the initialisation of Instance.
			YelkRegisterEngineConsoleVariables(*Made);
			return Made;
		}();
		return *Instance;
	}
}

IConsoleManager& IConsoleManager::Get()
{
	return Manager();
}

void IConsoleVariable::Set(int32 InValue, EConsoleVariableFlags SetBy)
{
	// Numbers travel as text so that they share the virtual Set, with its log and priority check.
	Set(*FString::FromInt(InValue), SetBy);
}

void IConsoleVariable::Set(float InValue, EConsoleVariableFlags SetBy)
{
	Set(*FString::SanitizeFloat(InValue), SetBy);
}

void IConsoleVariable::Set(bool InValue, EConsoleVariableFlags SetBy)
{
	// Digits rather than words, because an Int or Float variable would parse "true" as 0.
	Set(InValue ? TEXT("1") : TEXT("0"), SetBy);
}

const TArray<FYelkConsoleWrite>& YelkConsoleLog::Writes()
{
	return WriteLog();
}

void YelkConsoleLog::Clear()
{
	WriteLog().Empty();
}

TArray<FString> YelkConsoleLog::AcceptedLines()
{
	TArray<FString> Lines;
	for (const FYelkConsoleWrite& Write : WriteLog())
	{
		if (Write.bAccepted)
		{
			// Lines follow the order of the writes; a variable set twice gives two lines, such as
			// A=1 and then A=2.
			Lines.Add(Write.Name + TEXT("=") + Write.Value);
		}
	}
	return Lines;
}

void YelkConsoleLog::ResetPriorities()
{
	Manager().ResetPriorities();
}

void YelkConsoleLog::RestoreDefaults()
{
	Manager().RestoreDefaults();
}
