// The focus stack: pages open and close in any order, each owner holds one
// place, the top owns the keyboard and the game's input stands aside while
// a page or a text entry is open.
#include "Input/YelkFocusStack.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// One step of a run: hold Owner opens ('+') or closes ('-') as Kind.
	struct FStep
	{
		char Op;
		int Owner;
		EYelkFocusKind Kind;
	};

	struct FOrder
	{
		const char* Name;
		std::vector<FStep> Steps;
		// After the last step: the places left, the top's owner (-1: none),
		// whether the game's input stands aside and whether a text entry is open.
		int Left;
		int Top;
		bool bBlocks;
		bool bText;
	};

	constexpr EYelkFocusKind P = EYelkFocusKind::Page;
	constexpr EYelkFocusKind T = EYelkFocusKind::TextEntry;
	constexpr EYelkFocusKind O = EYelkFocusKind::Overlay;
}

class FocusStackTest : public ::testing::Test
{
protected:
	void SetUp() override { FYelkFocusStack::Get().Reset(); }
	void TearDown() override { FYelkFocusStack::Get().Reset(); }
};

TEST_F(FocusStackTest, PagesOpenAndCloseInAnyOrder)
{
	const FOrder Orders[] = {
		{ "nested pages close top first", { { '+', 0, P }, { '+', 1, P }, { '-', 1, P } }, 1, 0, true, false },
		{ "nested pages close the lower first", { { '+', 0, P }, { '+', 1, P }, { '-', 0, P } }, 1, 1, true, false },
		{ "a page closed twice leaves the other's place", { { '+', 0, P }, { '+', 1, P }, { '-', 1, P }, { '-', 1, P } }, 1, 0, true, false },
		{ "a page opened twice holds one place", { { '+', 0, P }, { '+', 0, P }, { '-', 0, P } }, 0, -1, false, false },
		{ "a close without an open changes nothing", { { '-', 0, P }, { '+', 1, P } }, 1, 1, true, false },
		{ "the list over the pause page", { { '+', 0, P }, { '+', 1, O } }, 2, 1, true, false },
		{ "the pause page closed under the list", { { '+', 0, P }, { '+', 1, O }, { '-', 0, P } }, 1, 1, false, false },
		{ "the chat over the pause page, the page closed first", { { '+', 0, T }, { '+', 1, P }, { '-', 1, P } }, 1, 0, true, true },
		{ "the chat closed under a page", { { '+', 0, T }, { '+', 1, P }, { '-', 0, T } }, 1, 1, true, false },
		{ "all closed", { { '+', 0, P }, { '+', 1, T }, { '+', 2, O }, { '-', 1, T }, { '-', 2, O }, { '-', 0, P } }, 0, -1, false, false },
	};
	for (const FOrder& Order : Orders)
	{
		SCOPED_TRACE(Order.Name);
		FYelkFocusHold Holds[3];
		for (const FStep& Step : Order.Steps)
		{
			if (Step.Op == '+')
			{
				Holds[Step.Owner].Take(Step.Kind);
			}
			else
			{
				Holds[Step.Owner].Release();
			}
		}
		const FYelkFocusStack& Stack = FYelkFocusStack::Get();
		EXPECT_EQ(Stack.Num(), Order.Left);
		for (int Owner = 0; Owner < 3; ++Owner)
		{
			EXPECT_EQ(Holds[Owner].IsTop(), Owner == Order.Top) << "owner " << Owner;
		}
		EXPECT_EQ(Stack.BlocksGameInput(), Order.bBlocks);
		EXPECT_EQ(Stack.HoldsTextEntry(), Order.bText);
	}
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 0) << "a hold gives its place back when it goes";
}
