/*
 * Checks the JSON text that the settings hand to the simulation core, first as one exact string
 * for the defaults and then by fragments for changed options. The default string is also the
 * baseline that options outside the core must leave untouched. The last test covers the number
 * formatter on its own, whose form the JSON numbers share.
 */
#include "SettingsFixture.h"

#include "rivlox/json.hpp"

namespace
{
	// Compared as a whole, so member order and number form count: most numbers carry a decimal
	// part, abs is a plain integer and tyres is a name.
	const char16_t* const DefaultJson =
		u"{\"hz\":1000.0,\"body\":true,\"crash\":4.0,\"lt\":true,\"wg\":true,\"df\":true,\"eb\":true,\"ab\":true,\"ss\":true,"
		u"\"tm\":true,\"sim\":false,\"tc\":true,\"ch6\":false,\"tyres\":\"medium\",\"drvKg\":90.0,\"drvRight\":false,"
		u"\"gb\":5.0,\"bb\":0.0,\"arb\":0.0,\"rh\":0.0,\"arc\":100.0,\"esp\":0.0,\"lsd\":100.0,\"dff\":0.0,\"dfr\":0.0,"
		u"\"susp\":0.0,\"cmb\":0.0,\"toe\":0.0,\"fd\":0.0,\"abs\":1,\"steerK\":1.0}";
}

TEST_F(SettingsTest, CoreOptionsJsonOfTheDefaults)
{
	FYelkSettings& S = Make();
	EXPECT_EQ(S.BuildCoreOptionsJson().ToU16(), DefaultJson);
	const rivlox::Json Parsed = rivlox::parse_json(S.BuildCoreOptionsJson().ToUtf8());
	EXPECT_TRUE(Parsed.is_object()) << "the text is JSON the core reads";
	EXPECT_EQ(Parsed.size(), 31u);
}

TEST_F(SettingsTest, CoreOptionsJsonMembersForOptionSets)
{
	struct FCase
	{
		std::initializer_list<std::pair<const TCHAR*, double>> Set;
		std::initializer_list<const char*> Contains;
	};
	// steerK is the steering speed divided by 14 and rounded to 1/64: 4 / 14 is about 18.3 / 64,
	// which gives 18 / 64 = 0.28125. The closing brace in those fragments pins it as the last
	// member. Tyres beyond either end, 9 and -2, take the nearest name.
	const FCase Cases[] = {
		{ { { TEXT("tyres"), 0 } }, { "\"tyres\":\"slicks\"" } },
		{ { { TEXT("tyres"), 9 } }, { "\"tyres\":\"hard\"" } },
		{ { { TEXT("tyres"), -2 } }, { "\"tyres\":\"slicks\"" } },
		{ { { TEXT("steerSpd"), 14 } }, { "\"steerK\":1.0}" } },
		{ { { TEXT("steerSpd"), 4 } }, { "\"steerK\":0.28125}" } },
		{ { { TEXT("steerSpd"), 10 } }, { "\"steerK\":0.71875}" } },
		{ { { TEXT("steerSpd"), 20 } }, { "\"steerK\":1.421875}" } },
		{ { { TEXT("steerSpd"), 60 } }, { "\"steerK\":4.28125}" } },
		{ { { TEXT("abs"), 0 }, { TEXT("tc"), 0 } }, { "\"abs\":0,", "\"tc\":false" } },
		{ { { TEXT("hz"), 20 }, { TEXT("crash"), 1 } }, { "{\"hz\":20.0,", "\"crash\":1.0," } },
		{ { { TEXT("sim"), 1 }, { TEXT("ch6"), 1 }, { TEXT("drvRight"), 1 } }, { "\"sim\":true", "\"ch6\":true", "\"drvRight\":true" } },
		{ { { TEXT("gb"), -15 }, { TEXT("drvKg"), 150 } }, { "\"gb\":-15.0", "\"drvKg\":150.0" } },
	};
	for (const FCase& Case : Cases)
	{
		// A new instance for each case keeps one case's values out of the next.
		FYelkSettings::DestroyInstanceForTests();
		FYelkSettings& Fresh = Make();
		for (const auto& [Key, Value] : Case.Set)
		{
			// Written straight into the map, so an out-of-range value reaches the JSON builder
			// unchanged and its own limits are tested.
			Fresh.Values.Add(Key, Value);
		}
		const std::string Json = Fresh.BuildCoreOptionsJson().ToUtf8();
		for (const char* Member : Case.Contains)
		{
			EXPECT_NE(Json.find(Member), std::string::npos) << Member << " in " << Json;
		}
	}
}

TEST_F(SettingsTest, NonCoreOptionsLeaveTheCoreJsonAlone)
{
	FYelkSettings& S = Make();
	S.SetValue(TEXT("shadows"), 1, nullptr);
	S.SetValue(TEXT("speed"), 1.5, nullptr);
	S.SetValue(TEXT("rain"), 50, nullptr);
	EXPECT_EQ(S.BuildCoreOptionsJson().ToU16(), DefaultJson);
	// SetValue brings 47 to 50 before storing it, and that is the number the core gets.
	S.SetValue(TEXT("lsd"), 47, nullptr);
	EXPECT_TRUE(S.BuildCoreOptionsJson().Contains(TEXT("\"lsd\":50.0,")));
}

TEST(SettingsNumberText, ShortestFixedFormWithOneDecimalDigit)
{
	// Whole numbers gain ".0", large ones show no exponent, and a value too small for the digits
	// kept becomes "0.0".
	const std::pair<double, const char16_t*> Cases[] = {
		{ 1, u"1.0" }, { 0.05, u"0.05" }, { 1000, u"1000.0" }, { -5, u"-5.0" }, { 0.28125, u"0.28125" }, { 1.35, u"1.35" },
		{ 19201080, u"19201080.0" }, { 0.0000001, u"0.0" },
	};
	for (const auto& [Value, Text] : Cases)
	{
		EXPECT_EQ(YelkNumberText(Value).ToU16(), Text) << Value;
	}
}
