/*
 * Pins down the container and pointer behaviour that callers rely on: maps and sets that ignore
 * case in string keys, a map that keeps insertion order, arrays that check their indexes and keep
 * their allocation on Reset, and delegates that don't keep their object alive. Each test builds
 * its own containers and shares no state with the others. The last one counts capacity changes
 * instead of measuring time, so its result doesn't depend on the machine's speed.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(TMapTest, KeepsInsertionOrderAndFoldsStringKeys)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("zeta"), 1);
	Map.Add(TEXT("Alpha"), 2);
	Map.Add(TEXT("mid"), 3);
	Map.Add(TEXT("ALPHA"), 4); // the same key: its value changes in place
	ASSERT_EQ(Map.Num(), 3);
	TArray<FString> Keys;
	Map.GetKeys(Keys);
	EXPECT_EQ(Keys[0].ToU16(), u"zeta");
	EXPECT_EQ(Keys[1].ToU16(), u"Alpha") << "the first spelling stays";
	EXPECT_EQ(Map.FindRef(TEXT("alpha")), 4);

	EXPECT_EQ(Map.Remove(TEXT("ZETA")), 1);
	Map.Add(TEXT("new"), 5);
	TArray<int32> Values;
	Map.GenerateValueArray(Values);
	// Removing "zeta" leaves Alpha (4) and mid (3) in their order, and the new key goes to the end
	// instead of into the gap.
	EXPECT_EQ(Values, (TArray<int32>{ 4, 3, 5 }));
	EXPECT_EQ(Map.Find(TEXT("zeta")), nullptr);
	// A missing key is inserted with a zero value, which is why the count rises to 4.
	EXPECT_EQ(Map.FindOrAdd(TEXT("other")), 0);
	EXPECT_EQ(Map.Num(), 4);

	for (auto It = Map.CreateIterator(); It; ++It)
	{
		if (It.Value() == 3)
		{
			// Removal goes through the iterator, so the loop's next step stays valid; removing by
			// key inside the loop would change the map behind the iterator's back.
			It.RemoveCurrent();
		}
	}
	EXPECT_FALSE(Map.Contains(TEXT("mid")));
	EXPECT_EQ(Map.Num(), 3);
}

TEST(TSetAndArrayTest, BasicContracts)
{
	TSet<FString> Set{ TEXT("b"), TEXT("A"), TEXT("a") };
	EXPECT_EQ(Set.Num(), 2);
	EXPECT_TRUE(Set.Contains(TEXT("B")));

	TArray<bool> Flags;
	Flags.Add(true);
	Flags.Add(false);
	// Binding a bool& compiles only if the array stores real bools; a packed array such as
	// std::vector<bool> returns a proxy object.
	bool& First = Flags[0];
	First = false;
	EXPECT_FALSE(Flags[0]) << "bool elements are real, addressable bools";

	TArray<int32> Numbers{ 3, 1, 2, 1 };
	const int32 Capacity = Numbers.Max();
	Numbers.Reset();
	EXPECT_EQ(Numbers.Num(), 0);
	EXPECT_GE(Numbers.Max(), Capacity) << "Reset keeps the allocation";
	Numbers = { 5, 1, 5, 2 };
	// Remove takes out every equal element, returns how many there were, and keeps the rest in
	// order.
	EXPECT_EQ(Numbers.Remove(5), 2);
	EXPECT_EQ(Numbers, (TArray<int32>{ 1, 2 }));
	// The value is already there, so its index comes back and nothing is added.
	EXPECT_EQ(Numbers.AddUnique(2), 1);
	// The array holds two elements, so 2 is the first bad index. The death test runs the access in
	// a child process and looks for the text in its error output.
	EXPECT_DEATH(Numbers[2], "IsValidIndex") << "out-of-range access stops instead of reading past the end";
}

TEST(TSharedPtrTest, WeakPointersAndDelegatesLetGoOfDeadObjects)
{
	// The base class lets CreateSP take a plain pointer, because the object itself can supply the
	// weak pointer that the delegate keeps.
	struct FCounter : TSharedFromThis<FCounter>
	{
		int32 Calls = 0;
		void Hit() { ++Calls; }
	};
	TSharedPtr<FCounter> Counter = MakeShared<FCounter>();
	TWeakPtr<FCounter> Weak = Counter;
	TDelegate<void()> Delegate = TDelegate<void()>::CreateSP(Counter.Get(), &FCounter::Hit);
	TMulticastDelegate<void()> Multi;
	Multi.AddSP(Counter.ToSharedRef(), &FCounter::Hit);
	Delegate.ExecuteIfBound();
	Multi.Broadcast();
	EXPECT_EQ(Counter->Calls, 2);

	// Counter is the only strong reference, so this destroys the object; a delegate with a strong
	// one would keep it alive and fail the checks below.
	Counter.Reset();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Delegate.IsBound());
	EXPECT_FALSE(Delegate.ExecuteIfBound());
	Multi.Broadcast(); // no call into the dead object
	EXPECT_FALSE(Multi.IsBound());
}

// A track file's ground grid and a layer's physics view are built by many
// small appends: each one must not copy the whole array again. Counting the
// reallocations (the capacity changes) of 200,000 appends of every kind
// shows the growth is geometric; reserving only the room of each append
// would reallocate on every call.
TEST(TArrayTest, SmallAppendsGrowTheAllocationGeometrically)
{
	constexpr int32 Appends = 200000;
	const int32 Three[3] = { 1, 2, 3 };
	const TArray<int32> Pair = { 4, 5 };
	struct FCase
	{
		const char* Name;
		void (*Append)(TArray<int32>& Into, const int32* Three, const TArray<int32>& Pair);
		int32 PerAppend;
	};
	// The lambdas capture nothing, so they convert to plain function pointers; the arrays come in
	// as parameters for that reason.
	const FCase Cases[] = {
		{ "pointer and count", [](TArray<int32>& Into, const int32* T, const TArray<int32>&) { Into.Append(T, 3); }, 3 },
		{ "another array", [](TArray<int32>& Into, const int32*, const TArray<int32>& P) { Into.Append(P); }, 2 },
		{ "a moved array", [](TArray<int32>& Into, const int32*, const TArray<int32>& P) { Into.Append(TArray<int32>(P)); }, 2 },
		{ "an initializer list", [](TArray<int32>& Into, const int32*, const TArray<int32>&) { Into.Append({ 7 }); }, 1 },
		{ "operator +=", [](TArray<int32>& Into, const int32*, const TArray<int32>& P) { Into += P; }, 2 },
	};
	for (const FCase& Case : Cases)
	{
		TArray<int32> Into;
		int32 Reallocations = 0;
		int32 Capacity = Into.Max();
		for (int32 Index = 0; Index < Appends; ++Index)
		{
			Case.Append(Into, Three, Pair);
			if (Into.Max() != Capacity)
			{
				++Reallocations;
				Capacity = Into.Max();
			}
		}
		EXPECT_EQ(Into.Num(), Appends * Case.PerAppend) << Case.Name;
		// Doubling from one element passes the largest case, 600,000 elements, in 20 steps (2^20
		// is 1,048,576), so 40 also admits a smaller growth factor.
		EXPECT_LE(Reallocations, 40) << Case.Name;
		// The expected last element is chosen by PerAppend, so a new case must end its append with
		// 3, 5 or 7 to match its count.
		EXPECT_EQ(Into.Last(), Case.PerAppend == 3 ? 3 : (Case.PerAppend == 2 ? 5 : 7)) << Case.Name;
	}
}
