#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
	struct FRegistry
	{
		std::mutex Lock;
		std::unordered_map<const UObject*, uint64> Live;
		uint64 NextSerial = 1;
		uint64 NextName = 0;
	};

	FRegistry& Registry()
	{
		static FRegistry Instance;
		return Instance;
	}

	bool IsRegistered(const void* Object)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		return R.Live.count(static_cast<const UObject*>(Object)) != 0;
	}

	// Delegates bound to objects ask the registry whether their object lives.
	const bool bAliveTestInstalled = [] {
		YelkDelegateDetail::ObjectAliveTest() = &IsRegistered;
		return true;
	}();
}

namespace YelkObjectDetail
{
	void Register(UObject* Object)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		R.Live[Object] = R.NextSerial++;
	}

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

	FName MakeUniqueName(const TCHAR* ClassHint)
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		return FName(FString::Printf(TEXT("%s_%llu"), ClassHint, static_cast<unsigned long long>(R.NextName++)));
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

UWorld* UObject::GetWorld() const
{
	return Outer ? Outer->GetWorld() : nullptr;
}

void UObject::ConditionalBeginDestroy()
{
	if (!bBegunDestroy)
	{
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

int32 CollectGarbage()
{
	std::vector<UObject*> Doomed;
	{
		FRegistry& R = Registry();
		std::lock_guard<std::mutex> Guard(R.Lock);
		for (const auto& Entry : R.Live)
		{
			UObject* Object = const_cast<UObject*>(Entry.first);
			if (Object->IsGarbage() && !Object->IsRooted())
			{
				Doomed.push_back(Object);
			}
		}
	}
	for (UObject* Object : Doomed)
	{
		Object->ConditionalBeginDestroy();
	}
	for (UObject* Object : Doomed)
	{
		delete Object;
	}
	return static_cast<int32>(Doomed.size());
}
