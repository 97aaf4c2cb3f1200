// Command-line overrides of the core options: parsed, set and written again,
// so that no value can break the text.
#include "YelkOptionItems.h"

#include "rivlox/json.hpp"

#include <gtest/gtest.h>

namespace
{
	std::string Apply(const char* Options, const char* Items, bool bSim = false, TArray<FString>* Ignored = nullptr)
	{
		return YelkApplyOptionItems(FString(Options), FString(Items), bSim, Ignored).ToUtf8();
	}
}

TEST(BridgeOptionItems, ItemsSetMembersAndTheTextStaysJson)
{
	struct FCase
	{
		const char* Options;
		const char* Items;
		bool bSim;
		const char* Result;
	};
	const FCase Cases[] = {
		// An empty object and the sim switch: no stray comma.
		{ "{}", "", true, "{\"sim\":true}" },
		{ "{}", "hz:1000", false, "{\"hz\":1000}" },
		// A present key is replaced in place, a new one appended.
		{ "{\"hz\":200,\"tm\":true}", "tm:false,,cc:true", false, "{\"hz\":200,\"tm\":false,\"cc\":true}" },
		{ "{\"sim\":false}", "hz:250", true, "{\"sim\":true,\"hz\":250}" },
		// Values are JSON: strings stay escaped, objects nest.
		{ "{}", "tyres:\"hard\",bikePh:{\"mode\":2}", false, "{\"tyres\":\"hard\",\"bikePh\":{\"mode\":2}}" },
		{ "{\"steerK\":0.28125}", "", false, "{\"steerK\":0.28125}" },
		{ "", "", false, "" }, // no options at all: nothing to set
	};
	for (const FCase& Case : Cases)
	{
		const std::string Result = Apply(Case.Options, Case.Items, Case.bSim);
		EXPECT_EQ(Result, Case.Result) << Case.Options << " + " << Case.Items;
		if (*Case.Result)
		{
			EXPECT_NO_THROW(rivlox::parse_json(Result));
		}
	}
}

TEST(BridgeOptionItems, InvalidItemsAreLoggedAndIgnored)
{
	TArray<FString> Logged;
	const int32 Sink = FYelkLog::AddSink([&](const TCHAR*, ELogVerbosity::Type, const FString& Message) {
		Logged.Add(Message);
	});
	TArray<FString> Ignored;
	const std::string Result = Apply("{\"hz\":200}", "noColon,:5,tm:fals,hz:1000,x:\"a\"}", false, &Ignored);
	FYelkLog::RemoveSink(Sink);

	EXPECT_EQ(Result, "{\"hz\":1000}");
	ASSERT_EQ(Ignored.Num(), 4);
	EXPECT_EQ(Ignored[0].ToUtf8(), "noColon");
	EXPECT_EQ(Ignored[1].ToUtf8(), ":5");
	EXPECT_EQ(Ignored[2].ToUtf8(), "tm:fals");
	EXPECT_EQ(Ignored[3].ToUtf8(), "x:\"a\"}");
	ASSERT_EQ(Logged.Num(), 4);
	EXPECT_NE(Logged[2].ToUtf8().find("tm:fals"), std::string::npos);

	// Options that are no object are left as they are.
	Ignored.Empty();
	EXPECT_EQ(Apply("[1]", "hz:1", true, &Ignored), "[1]");
	EXPECT_EQ(Ignored.Num(), 1);
}
