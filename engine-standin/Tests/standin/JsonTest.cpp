/*
 * Checks the JSON layer in both directions: text is parsed into an object whose members keep their
 * order and kind, and an object is written back in a pretty and a condensed layout. Input goes
 * through the Parse helper, which turns any refusal into a null pointer. The expected output is
 * compared character by character, so line ends, tabs and number formats are part of the contract.
 */
#include "Dom/JsonObject.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
	// Returns null when the text is refused. OutError is written only in that case, from the
	// reader, which is why the reader is kept in a variable.
	TSharedPtr<FJsonObject> Parse(const FString& Text, FString* OutError = nullptr)
	{
		TSharedPtr<FJsonObject> Object;
		const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
		if (!FJsonSerializer::Deserialize(Reader, Object))
		{
			if (OutError)
			{
				*OutError = Reader->GetErrorMessage();
			}
			return nullptr;
		}
		return Object;
	}
}

TEST(JsonTest, ReadsMembersInFileOrderWithTheirKinds)
{
	const TSharedPtr<FJsonObject> Object =
		Parse(TEXT("{\"b\": \"t\\u010D\\ud83d\\ude00\", \"a\": 2.5, \"n\": 3, \"t\": true, \"x\": [1, {}], \"z\": null}"));
	ASSERT_TRUE(Object.IsValid());
	TArray<FString> Keys;
	Object->Values.GetKeys(Keys);
	EXPECT_EQ(FString::Join(Keys, TEXT(",")).ToU16(), u"b,a,n,t,x,z");
	EXPECT_EQ(Object->GetStringField(TEXT("b")).ToU16(), u"t\u010D\U0001F600");
	// Numbers and booleans also read as text, as the language tables need.
	EXPECT_EQ(Object->GetStringField(TEXT("a")).ToU16(), u"2.5");
	EXPECT_EQ(Object->GetStringField(TEXT("n")).ToU16(), u"3");
	EXPECT_EQ(Object->GetStringField(TEXT("t")).ToU16(), u"true");
	EXPECT_EQ(Object->GetArrayField(TEXT("x")).Num(), 2);
	// A member whose value is null still counts as present.
	EXPECT_TRUE(Object->HasField(TEXT("z")));
	EXPECT_TRUE(Object->HasTypedField<EJson::Null>(TEXT("z")));
	EXPECT_TRUE(Object->HasField(TEXT("B"))) << "member names are engine string keys";
	int32 Int = 0;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("b"), Int));
	// Reading 2.5 into an integer succeeds and drops the fraction.
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("a"), Int));
	EXPECT_EQ(Int, 2);
}

TEST(JsonTest, RefusesWhatIsNotOneJsonObject)
{
	const TCHAR* const Bad[] = {
		TEXT(""), TEXT("[1]"), TEXT("{\"a\":1,}"), TEXT("{\"a\":1} x"), TEXT("{'a':1}"), TEXT("{\"a\":01}"),
		TEXT("{\"a\":\"\\x\"}"), TEXT("{\"a\":\"open"), TEXT("{\"a\":-}"), TEXT("{\"a\":1."), TEXT("{\"a\" 1}"),
	};
	for (const TCHAR* Text : Bad)
	{
		FString Error;
		EXPECT_FALSE(Parse(Text, &Error).IsValid()) << FString(Text).ToUtf8();
		EXPECT_FALSE(Error.IsEmpty()) << FString(Text).ToUtf8();
	}
	// The brackets are never closed, so the text is bad in any case. The point is the depth: a
	// parser that recursed without a limit would run out of stack before it reached the end.
	FString Deep;
	for (int32 I = 0; I < 100000; ++I)
	{
		Deep += TEXT("[");
	}
	EXPECT_FALSE(Parse(TEXT("{\"a\":") + Deep).IsValid()) << "deep nesting is refused, not a stack overflow";
}

TEST(JsonTest, WritesPrettyAndCondensedLayouts)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("s"), TEXT("a\"b\n"));
	Object->SetNumberField(TEXT("trl"), 1234.0);
	Object->SetNumberField(TEXT("f"), 0.1);
	Object->SetArrayField(TEXT("e"), {});
	Object->SetObjectField(TEXT("o"), MakeShared<FJsonObject>());
	// Setting a member again changes its value in place, so "trl" is still written before "e", now
	// as 1500.
	Object->SetNumberField(TEXT("trl"), 1500.0);
	Object->RemoveField(TEXT("f"));

	FString Pretty;
	ASSERT_TRUE(FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<>::Create(&Pretty)));
	// Lines end in CR LF and indent with tabs, while an empty array or object stays on one line.
	EXPECT_EQ(Pretty.ToU16(), u"{\r\n\t\"s\": \"a\\\"b\\n\",\r\n\t\"trl\": 1500,\r\n\t\"e\": [],\r\n\t\"o\": {}\r\n}");

	FString Condensed;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Condensed);
	ASSERT_TRUE(FJsonSerializer::Serialize(Object.ToSharedRef(), Writer));
	EXPECT_EQ(Condensed.ToU16(), u"{\"s\":\"a\\\"b\\n\",\"trl\":1500,\"e\":[],\"o\":{}}");

	EXPECT_EQ(FYelkJsonWriterBase::FormatNumber(0.1).ToU16(), u"0.1");
	EXPECT_EQ(FYelkJsonWriterBase::FormatNumber(-3.0).ToU16(), u"-3");
	EXPECT_EQ(FYelkJsonWriterBase::FormatNumber(1e300).ToU16(), u"1e+300");
	// JSON has no way to write NaN, so null takes its place and the output stays parseable.
	EXPECT_EQ(FYelkJsonWriterBase::FormatNumber(std::nan("")).ToU16(), u"null");
}
