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
	EXPECT_EQ(Values, (TArray<int32>{ 4, 3, 5 }));
	EXPECT_EQ(Map.Find(TEXT("zeta")), nullptr);
	EXPECT_EQ(Map.FindOrAdd(TEXT("other")), 0);
	EXPECT_EQ(Map.Num(), 4);

	for (auto It = Map.CreateIterator(); It; ++It)
	{
		if (It.Value() == 3)
		{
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
	bool& First = Flags[0];
	First = false;
	EXPECT_FALSE(Flags[0]) << "bool elements are real, addressable bools";

	TArray<int32> Numbers{ 3, 1, 2, 1 };
	const int32 Capacity = Numbers.Max();
	Numbers.Reset();
	EXPECT_EQ(Numbers.Num(), 0);
	EXPECT_GE(Numbers.Max(), Capacity) << "Reset keeps the allocation";
	Numbers = { 5, 1, 5, 2 };
	EXPECT_EQ(Numbers.Remove(5), 2);
	EXPECT_EQ(Numbers, (TArray<int32>{ 1, 2 }));
	EXPECT_EQ(Numbers.AddUnique(2), 1);
	EXPECT_DEATH(Numbers[2], "IsValidIndex") << "out-of-range access stops instead of reading past the end";
}

TEST(TSharedPtrTest, WeakPointersAndDelegatesLetGoOfDeadObjects)
{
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

	Counter.Reset();
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Delegate.IsBound());
	EXPECT_FALSE(Delegate.ExecuteIfBound());
	Multi.Broadcast(); // no call into the dead object
	EXPECT_FALSE(Multi.IsBound());
}
