// The car sound's own sine, exponential and tanh against the C library's, over
// the ranges the voices use and at the edges of their range reduction.
#include "Audio/YelkSoundMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(SoundMath, SineMatchesTheLibraryOverManyTurns)
{
	// Every 64th of a turn and the points between, up to 500 rad (the
	// crash boom's sweep) either way.
	double Worst = 0.0;
	for (double X = -500.0; X <= 500.0; X += 0.0007)
	{
		Worst = std::max(Worst, std::fabs(YelkSoundMath::Sin(X) - std::sin(X)));
	}
	EXPECT_LT(Worst, 1e-12);
	for (int32 j = -130; j <= 130; ++j)
	{
		const double Turns = double(j) / 128.0;
		EXPECT_NEAR(YelkSoundMath::SinTurns(Turns), std::sin(YelkSoundMath::TwoPi * Turns), 1e-12) << j;
	}
	// The filter-angle sine on both of its series, either side of 1/4.
	for (double X = -1.5707963; X <= 1.5707963; X += 0.000713)
	{
		ASSERT_NEAR(YelkSoundMath::SinQuarter(X), std::sin(X), 1e-11) << X;
	}
	EXPECT_TRUE(std::isnan(YelkSoundMath::SinTurns(std::numeric_limits<double>::quiet_NaN())));
	EXPECT_TRUE(std::isnan(YelkSoundMath::SinTurns(std::numeric_limits<double>::infinity())));
	EXPECT_EQ(YelkSoundMath::SinTurns(1e300), 0.0);
}

TEST(SoundMath, ExponentialIsRelativelyExactAndSaturates)
{
	double Worst = 0.0;
	for (double X = -700.0; X <= 700.0; X += 0.0113)
	{
		Worst = std::max(Worst, std::fabs(YelkSoundMath::Exp(X) / std::exp(X) - 1.0));
	}
	EXPECT_LT(Worst, 1e-13);
	EXPECT_EQ(YelkSoundMath::Exp(0.0), 1.0);
	EXPECT_EQ(YelkSoundMath::Exp(-701.0), 0.0);
	EXPECT_EQ(YelkSoundMath::Exp(-std::numeric_limits<double>::infinity()), 0.0);
	EXPECT_EQ(YelkSoundMath::Exp(1e9), YelkSoundMath::Exp(700.0));
	EXPECT_TRUE(std::isfinite(YelkSoundMath::Exp(std::numeric_limits<double>::infinity())));
	EXPECT_TRUE(std::isnan(YelkSoundMath::Exp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(SoundMath, TanhMatchesTheLibraryAndSaturates)
{
	float Worst = 0.0f;
	for (float X = -12.0f; X <= 12.0f; X += 0.00071f)
	{
		Worst = std::max(Worst, std::fabs(YelkSoundMath::Tanh(X) - std::tanh(X)));
	}
	EXPECT_LT(Worst, 2e-7f);
	EXPECT_EQ(YelkSoundMath::Tanh(0.0f), 0.0f);
	EXPECT_EQ(YelkSoundMath::Tanh(1e30f), 1.0f);
	EXPECT_EQ(YelkSoundMath::Tanh(-std::numeric_limits<float>::infinity()), -1.0f);
	EXPECT_TRUE(std::isnan(YelkSoundMath::Tanh(std::numeric_limits<float>::quiet_NaN())));
	// Small inputs keep their relative precision: the mix of a quiet car.
	EXPECT_NEAR(YelkSoundMath::Tanh(1e-6f), 1e-6f, 1e-12f);

	// The pair over one division gives the same values, also with one side
	// saturated and the other tiny.
	const float Pairs[][2] = { { 0.3f, -0.7f }, { 25.0f, 1e-6f }, { -3.0f, 9.0f }, { 0.0f, -40.0f } };
	for (const auto& P : Pairs)
	{
		float A = 0.0f;
		float B = 0.0f;
		YelkSoundMath::TanhPair(P[0], P[1], A, B);
		EXPECT_NEAR(A, YelkSoundMath::Tanh(P[0]), 1e-7f * std::max(1.0f, std::fabs(P[0])));
		EXPECT_NEAR(B, YelkSoundMath::Tanh(P[1]), std::max(1e-7f * std::fabs(P[1]), 1e-12f));
	}
}

TEST(SoundMath, DecayFollowsTheExponentialOfTheAdvancingTime)
{
	const double Step = 1.0 / 48000.0;
	YelkSoundMath::FDecay D(8.333334, 0.25, Step);
	for (int32 i = 0; i < 48000; ++i)
	{
		const double T = 0.25 + double(i) * Step;
		ASSERT_NEAR(D.Next(), std::exp(-8.333334 * T), 1e-7) << i;
	}
}
