// A throw-away project with the injected clock, game instances with their net
// subsystems (one per client), the log captured, and the test peer.
// Step advances the clock, ticks the peer and then the core ticker, which
// ticks every live subsystem.
#pragma once

#include "../Common/YelkTestProject.h"
#include "NetTestSupport.h"
#include "Net/YelkNetSubsystem.h"
#include "YelkTestPeer.h"

#include "Containers/Ticker.h"
#include "Engine/GameInstance.h"
#include "UObject/UObjectGlobals.h"
#include "YelkDatagramPipe.h"

#include <functional>
#include <memory>

class FNetSubsystemTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("net");
		LogSink = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type, const FString& Message) { LogLines.Add(Message); });
	}

	void TearDown() override
	{
		for (UGameInstance* GameInstance : GameInstances)
		{
			GameInstance->Shutdown();
			GameInstance->MarkAsGarbage();
		}
		GameInstances.Reset();
		CollectGarbage();
		Peer.reset();
		FYelkDatagramPipe::Uninstall();
		FYelkLog::RemoveSink(LogSink);
		TearDownProject();
	}

	// A game instance of its own: its Init makes and initialises the subsystem.
	UYelkNetSubsystem* MakeClient()
	{
		UGameInstance* GameInstance = NewObject<UGameInstance>();
		GameInstance->Init();
		GameInstances.Add(GameInstance);
		UYelkNetSubsystem* Net = GameInstance->GetSubsystem<UYelkNetSubsystem>();
		EXPECT_NE(Net, nullptr);
		return Net;
	}

	FYelkTestPeer& StartPeer(const FYelkTestPeerOptions& Options = FYelkTestPeerOptions(), int32 Port = 0)
	{
		Peer.reset(); // the port is free again before a new peer binds it
		Peer = std::make_unique<FYelkTestPeer>(Options, Port);
		EXPECT_TRUE(Peer->IsBound());
		return *Peer;
	}

	void Step(double Ms = 10.0)
	{
		Clock.AdvanceMs(Ms);
		if (Peer)
		{
			Peer->Tick(Clock.NowWholeMs());
		}
		FTSTicker::GetCoreTicker().Tick(static_cast<float>(Ms / 1000.0));
	}

	// Steps until Done holds or MaxMs of simulated time passed; true when it held.
	bool RunUntil(const std::function<bool()>& Done, double MaxMs, double StepMs = 10.0)
	{
		for (double Elapsed = 0.0; Elapsed <= MaxMs; Elapsed += StepMs)
		{
			if (Done())
			{
				return true;
			}
			Step(StepMs);
		}
		return Done();
	}

	bool LogIn(UYelkNetSubsystem& Net, const FString& Name, const FString& Password = FString())
	{
		Net.Connect(Peer->GetAddress(), Name, Password);
		return RunUntil([&Net] { return Net.ConnectionState == ConnectionState::LoggedIn; }, 20000.0);
	}

	// Every log line and the automation log, as one text.
	std::string AllLogText() const
	{
		std::string Text;
		for (const FString& Line : LogLines)
		{
			Text += Line.ToUtf8() + "\n";
		}
		return Text + ReadFile(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_auto.txt")));
	}

	YelkNetTest::FManualClock Clock;
	std::unique_ptr<FYelkTestPeer> Peer;
	TArray<UGameInstance*> GameInstances;
	TArray<FString> LogLines;

private:
	int32 LogSink = 0;
};
