// Measurement helpers of the car-sound tests: render a fixed parameter block
// through RenderCarSound and read levels and spectral peaks of the result.
#pragma once

#include "Misc/ScopeLock.h"
#include "Audio/YelkCarSoundState.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

struct FRendered
{
	std::vector<float> Left;
	std::vector<float> Right;
};

inline TSharedPtr<CarSoundState, ESPMode::ThreadSafe> MakeSynthState(const TCHAR* CarId = TEXT("YKR1"))
{
	// An empty bank: every voice synthesises, independent of the data set.
	auto State = MakeShared<CarSoundState, ESPMode::ThreadSafe>(MakeShared<SfxSampleBank, ESPMode::ThreadSafe>());
	State->CarId = CarId;
	State->bReload = true;
	return State;
}

inline CarAudioParams AudibleParams()
{
	CarAudioParams P;
	P.MasterVolume = 1.0f;
	return P;
}

// Renders Seconds of audio in blocks of 512 frames with the block P.
inline FRendered RenderFor(CarSoundState& State, const CarAudioParams& P, float Seconds, float Rate = 48000.0f)
{
	{
		FScopeLock Lock(&State.ParamLock);
		State.Params = P;
	}
	FRendered Out;
	const int32 Blocks = int32(std::ceil(Seconds * Rate / 512.0f));
	std::vector<float> Buffer(1024);
	for (int32 b = 0; b < Blocks; ++b)
	{
		RenderCarSound(State, Buffer.data(), 512, 2, Rate);
		for (int32 i = 0; i < 512; ++i)
		{
			Out.Left.push_back(Buffer[size_t(2 * i)]);
			Out.Right.push_back(Buffer[size_t(2 * i + 1)]);
		}
	}
	return Out;
}

inline double Rms(const std::vector<float>& X, size_t From = 0, size_t To = SIZE_MAX)
{
	To = std::min(To, X.size());
	double Sum = 0.0;
	for (size_t i = From; i < To; ++i)
	{
		Sum += double(X[i]) * X[i];
	}
	return To > From ? std::sqrt(Sum / double(To - From)) : 0.0;
}

// Magnitude of the DFT of X at frequency F (Hann window).
inline double Magnitude(const std::vector<float>& X, double F, double Rate)
{
	double Re = 0.0;
	double Im = 0.0;
	const size_t N = X.size();
	for (size_t i = 0; i < N; ++i)
	{
		const double W = 0.5 - 0.5 * std::cos(6.283185307179586 * double(i) / double(N - 1));
		const double A = 6.283185307179586 * F * double(i) / Rate;
		Re += X[i] * W * std::cos(A);
		Im -= X[i] * W * std::sin(A);
	}
	return std::sqrt(Re * Re + Im * Im) / double(N);
}

// The fundamental by harmonic sum: the f in [Low, High] whose first five
// harmonics together hold the most energy.
inline double Fundamental(const std::vector<float>& X, double Rate, double Low, double High, double Step)
{
	double Best = Low;
	double BestScore = -1.0;
	for (double F = Low; F <= High; F += Step)
	{
		double Score = 0.0;
		for (int32 k = 1; k <= 5; ++k)
		{
			Score += Magnitude(X, F * k, Rate);
		}
		if (Score > BestScore)
		{
			BestScore = Score;
			Best = F;
		}
	}
	return Best;
}

inline std::vector<float> Slice(const std::vector<float>& X, size_t From, size_t Count)
{
	return std::vector<float>(X.begin() + long(From), X.begin() + long(std::min(X.size(), From + Count)));
}

inline bool AllFiniteWithin(const FRendered& R, float Limit)
{
	for (size_t i = 0; i < R.Left.size(); ++i)
	{
		if (!std::isfinite(R.Left[i]) || !std::isfinite(R.Right[i]) || std::fabs(R.Left[i]) > Limit || std::fabs(R.Right[i]) > Limit)
		{
			return false;
		}
	}
	return true;
}

// The samples of a 16-bit stereo WAV file as the WAV sinks write it (a
// 44-byte header), with its rate and data size; the header's fixed fields are
// checked on the way.
inline std::vector<int16> ReadWavSamples(const FString& Path, uint32& OutRate, uint32& OutDataBytes)
{
	std::ifstream In(TCHAR_TO_UTF8(*Path), std::ios::binary);
	std::vector<uint8> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	std::vector<int16> Samples;
	if (Bytes.size() < 44)
	{
		ADD_FAILURE() << "no WAV header in " << TCHAR_TO_UTF8(*Path);
		return Samples;
	}
	auto U32 = [&Bytes](size_t At) { return uint32(Bytes[At]) | uint32(Bytes[At + 1]) << 8 | uint32(Bytes[At + 2]) << 16 | uint32(Bytes[At + 3]) << 24; };
	OutRate = U32(24);
	OutDataBytes = U32(40);
	EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "RIFF");
	EXPECT_EQ(U32(4), OutDataBytes + 36);
	EXPECT_EQ(std::string(Bytes.begin() + 8, Bytes.begin() + 16), "WAVEfmt ");
	EXPECT_EQ(std::string(Bytes.begin() + 36, Bytes.begin() + 40), "data");
	EXPECT_EQ(Bytes.size(), size_t(OutDataBytes) + 44);
	for (size_t i = 44; i + 1 < Bytes.size(); i += 2)
	{
		Samples.push_back(int16(uint16(Bytes[i]) | uint16(Bytes[i + 1]) << 8));
	}
	return Samples;
}

// One channel of interleaved 16-bit stereo as floats in -1..1.
inline std::vector<float> ChannelOf(const std::vector<int16>& Stereo, int32 Channel)
{
	std::vector<float> Out;
	Out.reserve(Stereo.size() / 2);
	for (size_t i = size_t(Channel); i < Stereo.size(); i += 2)
	{
		Out.push_back(float(Stereo[i]) / 32768.0f);
	}
	return Out;
}
