// Delegates: a single-cast TDelegate and a multicast TMulticastDelegate, bound
// to lambdas, free functions, plain objects (raw), shared-pointer objects
// (weakly: a delegate whose object died is unbound) or engine objects.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Templates/SharedPointer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// Binds callables with their extra arguments behind a uniform call and runs them singly or as an
// ordered list. Each bind method of TDelegate builds a fresh shared binding that holds the call,
// an optional liveness test and the target's address; IsBound consults the test, and both ways of
// executing go through IsBound first. TMulticastDelegate stores such delegates under generated
// handles, which callers keep in order to remove one entry, while the target's address serves to
// remove all entries of an object. Copies of a delegate share one binding, so state inside a bound
// functor is shared too.
class FDelegateHandle
{
public:
	enum EGenerateNewHandleType { GenerateNewHandle };

	FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType) : Id(NextId()) {}

	bool IsValid() const { return Id != 0; }
	void Reset() { Id = 0; }
	bool operator==(const FDelegateHandle& Other) const { return Id == Other.Id; }
	bool operator!=(const FDelegateHandle& Other) const { return Id != Other.Id; }
	friend uint32 GetTypeHash(const FDelegateHandle& Handle) { return GetTypeHash(Handle.Id); }

private:
	uint64 Id = 0;
	// The counter is incremented before it is returned, so the first handle gets 1 and 0 stays
	// free to mean invalid. The atomic keeps ids distinct when several threads generate handles.
	static uint64 NextId()
	{
		static std::atomic<uint64> Counter{ 0 };
		return ++Counter;
	}
};

namespace YelkDelegateDetail
{
	// Whether an engine object bound with CreateUObject still lives. The object
	// system installs its own test; until then every object counts as alive.
	using FObjectAliveTest = bool (*)(const void* Object);
	// Returned by reference so that the object system can assign its own test. Bindings look it up
	// at each check, so even delegates bound earlier use the test installed later.
	FObjectAliveTest& ObjectAliveTest();

	// What a delegate calls and whether its target still exists.
	template <typename Ret, typename... Args>
	struct TBinding
	{
		std::function<Ret(Args...)> Call;
		std::function<bool()> IsAlive; // empty: always alive
		// Serves only to recognise the target, as in RemoveAll; calls use the pointer captured in
		// Call. It stays null for plain lambdas and free functions.
		const void* Object = nullptr;
	};
}

template <typename Signature>
class TDelegate;

// Splits the signature into return and argument types, so TDelegate<bool(float)> gets Ret = bool
// and Args = float.
template <typename Ret, typename... Args>
class TDelegate<Ret(Args...)>
{
	using FBinding = YelkDelegateDetail::TBinding<Ret, Args...>;

public:
	using RetValType = Ret;

	TDelegate() = default;
	// Lets nullptr stand for an unbound delegate in arguments and initialisers.
	TDelegate(std::nullptr_t) {}

	// Factories

	template <typename F, typename... VarTypes>
	static TDelegate CreateLambda(F&& Functor, VarTypes... Vars)
	{
		TDelegate D;
		D.BindLambda(std::forward<F>(Functor), Vars...);
		return D;
	}
	template <typename UserClass, typename F, typename... VarTypes>
	static TDelegate CreateWeakLambda(UserClass* Object, F&& Functor, VarTypes... Vars)
	{
		TDelegate D;
		D.BindWeakLambda(Object, std::forward<F>(Functor), Vars...);
		return D;
	}
	template <typename FuncType, typename... VarTypes>
	static TDelegate CreateStatic(FuncType Function, VarTypes... Vars)
	{
		TDelegate D;
		D.BindStatic(Function, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindRaw(Object, Method, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindSP(Object, Method, Vars...);
		return D;
	}
	template <typename UserClass, ESPModeType Mode, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindSP(Object, Method, Vars...);
		return D;
	}
	template <typename UserClass, ESPModeType Mode, typename MethodType, typename... VarTypes>
	static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		// A shared ref cannot be null, so the pointer must be set when the delegate is created.
		D.BindSP(Object.ToSharedRef(), Method, Vars...);
		return D;
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		TDelegate D;
		D.BindUObject(Object, Method, Vars...);
		return D;
	}

	// Binding

	template <typename F, typename... VarTypes>
	void BindLambda(F&& Functor, VarTypes... Vars)
	{
		// A new binding is made rather than the old one changed, so other copies of this delegate
		// keep what they were bound to.
		Binding = std::make_shared<FBinding>();
		// Vars are stored by value and passed after the caller's arguments: with signature
		// void(int32) and one extra value 7, Execute(3) calls Fn(3, 7). The lambda is mutable so
		// that a functor may change its own state between calls.
		Binding->Call = [Fn = std::forward<F>(Functor), Vars...](Args... A) mutable -> Ret {
			return Fn(std::forward<Args>(A)..., Vars...);
		};
	}
	template <typename UserClass, typename F, typename... VarTypes>
	void BindWeakLambda(UserClass* Object, F&& Functor, VarTypes... Vars)
	{
		BindLambda(std::forward<F>(Functor), Vars...);
		Binding->Object = Object;
		// BindLambda must run first, since it creates the binding that these lines extend. The
		// object is not kept alive; the test only stops calls once it reports the object dead.
		Binding->IsAlive = [Object]() { return YelkDelegateDetail::ObjectAliveTest()(Object); };
	}
	template <typename FuncType, typename... VarTypes>
	void BindStatic(FuncType Function, VarTypes... Vars)
	{
		Binding = std::make_shared<FBinding>();
		Binding->Call = [Function, Vars...](Args... A) -> Ret { return Function(std::forward<Args>(A)..., Vars...); };
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		Binding = std::make_shared<FBinding>();
		Binding->Object = Object;
		// No liveness test is set, so the delegate counts as bound until it is unbound or rebound.
		// The object must outlive it or be removed from it first.
		Binding->Call = [Object, Method, Vars...](Args... A) -> Ret {
			return (Object->*Method)(std::forward<Args>(A)..., Vars...);
		};
	}
	template <typename UserClass, ESPModeType Mode, typename MethodType, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		// Only a weak pointer is captured, so the delegate does not prolong the object's life
		// while it waits to be called.
		std::weak_ptr<UserClass> Weak = Object.ToStd();
		Binding = std::make_shared<FBinding>();
		Binding->Object = &Object.Get();
		Binding->IsAlive = [Weak]() { return !Weak.expired(); };
		Binding->Call = [Weak, Method, Vars...](Args... A) -> Ret {
			// The lock holds a strong reference for the length of the call, so the object survives
			// even if the method drops its last other owner.
			const std::shared_ptr<UserClass> Pinned = Weak.lock();
			check(Pinned != nullptr);
			return (Pinned.get()->*Method)(std::forward<Args>(A)..., Vars...);
		};
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindSP(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		// The object derives from TSharedFromThis and is owned by a shared pointer.
		BindSP(StaticCastSharedRef<UserClass>(Object->AsShared()), Method, Vars...);
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	void BindUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		BindRaw(Object, Method, Vars...);
		const void* Raw = static_cast<const void*>(Object);
		// BindRaw leaves the test empty, so it has to be set after that call; without it a dead
		// object would still count as bound.
		Binding->IsAlive = [Raw]() { return YelkDelegateDetail::ObjectAliveTest()(Raw); };
	}

	// Releases this delegate's share only; copies made earlier stay bound.
	void Unbind() { Binding.reset(); }
	// The order matters: the binding must exist before its members are read, and an empty IsAlive
	// means there is no lifetime to check.
	bool IsBound() const { return Binding && Binding->Call && (!Binding->IsAlive || Binding->IsAlive()); }
	bool IsBoundToObject(const void* Object) const { return Binding && Binding->Object == Object; }
	const void* GetObjectForTimerManager() const { return Binding ? Binding->Object : nullptr; }

	Ret Execute(Args... A) const
	{
		// An unbound delegate stops the process here, because there may be no value of type Ret to
		// return. Callers that cannot be sure test IsBound first.
		check(IsBound());
		return Binding->Call(std::forward<Args>(A)...);
	}
	// Offered only for delegates returning void: the bool result tells whether the call took
	// place, which leaves no room for a callback's own result.
	template <typename R = Ret, typename = std::enable_if_t<std::is_void_v<R>>>
	bool ExecuteIfBound(Args... A) const
	{
		if (!IsBound())
		{
			return false;
		}
		Binding->Call(std::forward<Args>(A)...);
		return true;
	}

private:
	std::shared_ptr<FBinding> Binding;
};

template <typename Signature>
class TMulticastDelegate;

template <typename... Args>
class TMulticastDelegate<void(Args...)>
{
public:
	using FDelegate = TDelegate<void(Args...)>;

	FDelegateHandle Add(const FDelegate& Delegate)
	{
		// Refusing unbound delegates means an entry starts out callable. The caller can recognise
		// the refusal by the invalid handle.
		if (!Delegate.IsBound())
		{
			return FDelegateHandle();
		}
		Entries.Add(FEntry{ FDelegateHandle(FDelegateHandle::GenerateNewHandle), Delegate });
		return Entries.Last().Handle;
	}
	template <typename F, typename... VarTypes>
	FDelegateHandle AddLambda(F&& Functor, VarTypes... Vars) { return Add(FDelegate::CreateLambda(std::forward<F>(Functor), Vars...)); }
	template <typename UserClass, typename F, typename... VarTypes>
	FDelegateHandle AddWeakLambda(UserClass* Object, F&& Functor, VarTypes... Vars)
	{
		return Add(FDelegate::CreateWeakLambda(Object, std::forward<F>(Functor), Vars...));
	}
	template <typename FuncType, typename... VarTypes>
	FDelegateHandle AddStatic(FuncType Function, VarTypes... Vars) { return Add(FDelegate::CreateStatic(Function, Vars...)); }
	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateRaw(Object, Method, Vars...)); }
	// The type of Object picks the CreateSP overload, so a raw pointer, a shared ref and a shared
	// pointer are all accepted.
	template <typename ObjectType, typename MethodType, typename... VarTypes>
	FDelegateHandle AddSP(const ObjectType& Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateSP(Object, Method, Vars...)); }
	template <typename UserClass, typename MethodType, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* Object, MethodType Method, VarTypes... Vars) { return Add(FDelegate::CreateUObject(Object, Method, Vars...)); }

	// Entries never carry id 0, so passing a default or reset handle removes nothing and returns
	// false.
	bool Remove(FDelegateHandle Handle)
	{
		return Entries.RemoveAll([&Handle](const FEntry& Entry) { return Entry.Handle == Handle; }) > 0;
	}
	// Matches by address, so pass the same pointer that was bound. Returns how many entries went,
	// which may be several if the object was added more than once.
	int32 RemoveAll(const void* Object)
	{
		return Entries.RemoveAll([Object](const FEntry& Entry) { return Entry.Delegate.IsBoundToObject(Object); });
	}
	void Clear() { Entries.Empty(); }
	// Entries whose object has died stay in the array until removed, so having entries is not
	// enough: at least one must still be callable.
	bool IsBound() const
	{
		return Entries.ContainsByPredicate([](const FEntry& Entry) { return Entry.Delegate.IsBound(); });
	}
	bool IsBoundToObject(const void* Object) const
	{
		return Entries.ContainsByPredicate([Object](const FEntry& Entry) { return Entry.Delegate.IsBoundToObject(Object); });
	}

	// Calls every bound delegate in the order they were added. Delegates added
	// or removed by a call take effect at the next broadcast.
	void Broadcast(Args... A) const
	{
		// Iterating a copy lets callbacks add to or clear Entries without disturbing the loop. The
		// copied delegates share their bindings, which therefore outlive a removal made during the
		// call.
		const TArray<FEntry> Snapshot = Entries;
		for (const FEntry& Entry : Snapshot)
		{
			// The arguments are passed on without forwarding, because a move for the first
			// delegate would leave later ones with emptied values. Liveness is tested at each
			// entry's turn, so an object that dies during the broadcast is skipped.
			Entry.Delegate.ExecuteIfBound(A...);
		}
	}

private:
	struct FEntry
	{
		FDelegateHandle Handle;
		FDelegate Delegate;
	};
	TArray<FEntry> Entries;
};

// These macros create aliases, not new types: two names declared with the same signature are
// interchangeable. The expansion brings its own semicolon.
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>;
#define DECLARE_DELEGATE_OneParam(Name, T1) using Name = TDelegate<void(T1)>;
#define DECLARE_DELEGATE_TwoParams(Name, T1, T2) using Name = TDelegate<void(T1, T2)>;
#define DECLARE_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TDelegate<void(T1, T2, T3)>;
#define DECLARE_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TDelegate<void(T1, T2, T3, T4)>;
#define DECLARE_DELEGATE_RetVal(R, Name) using Name = TDelegate<R()>;
#define DECLARE_DELEGATE_RetVal_OneParam(R, Name, T1) using Name = TDelegate<R(T1)>;
#define DECLARE_DELEGATE_RetVal_TwoParams(R, Name, T1, T2) using Name = TDelegate<R(T1, T2)>;
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, Name, T1, T2, T3) using Name = TDelegate<R(T1, T2, T3)>;
// The multicast forms take no return type, since the results of several callbacks could not be
// combined into one.
#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>;
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1) using Name = TMulticastDelegate<void(T1)>;
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, T2) using Name = TMulticastDelegate<void(T1, T2)>;
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TMulticastDelegate<void(T1, T2, T3)>;
#define DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TMulticastDelegate<void(T1, T2, T3, T4)>;
// Dynamic (reflected) delegates behave as the plain ones here.
#define DECLARE_DYNAMIC_DELEGATE(Name) DECLARE_DELEGATE(Name)
// The parameter names P1, P2 and so on are accepted and dropped; only the types reach the alias.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, P1) DECLARE_DELEGATE_OneParam(Name, T1)
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, P1, T2, P2) DECLARE_DELEGATE_TwoParams(Name, T1, T2)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) DECLARE_MULTICAST_DELEGATE(Name)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, P1) DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, P1, T2, P2) DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, T2)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3) DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, T2, T3)

// A callback without arguments.
DECLARE_DELEGATE(FSimpleDelegate)
#define AddDynamic(UserObject, FuncName) AddUObject(UserObject, FuncName)
#define BindDynamic(UserObject, FuncName) BindUObject(UserObject, FuncName)
#define RemoveDynamic(UserObject, FuncName) RemoveAll(UserObject)
