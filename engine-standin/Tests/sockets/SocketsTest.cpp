// The stand-in socket layer on real loopback sockets: address lookup and
// texts, UDP sockets from the builder, and the datagram pipe under an
// injected clock.
#include "CoreMinimal.h"
#include "Common/UdpSocketBuilder.h"
#include "HAL/PlatformTime.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "YelkDatagramPipe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// The builder gets an address but no port, so the system picks a free one and sockets of
	// different tests can't collide. The socket is non-blocking because Drain stops only when a
	// receive fails; a blocking socket would hang there. The caller owns the result and gives it
	// back with DestroySocket.
	FSocket* Loopback(const TCHAR* Name = TEXT("Test"))
	{
		return FUdpSocketBuilder(Name).AsNonBlocking().BoundToAddress(FIPv4Address(127, 0, 0, 1)).Build();
	}

	// Reads back the address the socket is really bound to, which is the only way to learn the
	// port the system chose. The result serves as destination for SendText and as the expected
	// sender.
	TSharedRef<FInternetAddr> AddressOf(FSocket& Socket)
	{
		TSharedRef<FInternetAddr> Addr = ISocketSubsystem::Get()->CreateInternetAddr();
		Socket.GetAddress(*Addr);
		return Addr;
	}

	// An ASSERT in a helper returns from the helper only, so the calling test goes on after a
	// failed send. With the pipe installed the send must still report the full size, even for a
	// datagram that the pipe then loses.
	void SendText(FSocket& From, const FInternetAddr& To, const std::string& Text)
	{
		int32 Sent = 0;
		ASSERT_TRUE(From.SendTo(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()), Sent, To));
		EXPECT_EQ(Sent, static_cast<int32>(Text.size()));
	}

	// Everything waiting, in arrival order.
	std::vector<std::string> Drain(FSocket& Socket)
	{
		std::vector<std::string> Texts;
		uint8 Buffer[256];
		int32 Read = 0;
		FInternetAddr From;
		// The receive itself makes the pipe release what is due, so moving the clock and draining
		// is enough and no test here calls Pump. The loop ends at the first receive that returns
		// false.
		while (Socket.RecvFrom(Buffer, sizeof(Buffer), Read, From))
		{
			Texts.emplace_back(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Read));
		}
		return Texts;
	}

	// Gives each pipe test two loopback sockets and a clock that stands still until the test adds
	// to Now, in seconds. Nothing here sleeps: a held datagram comes due only by changing Now.
	class FClockedPipe : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The lambda reads Now through this fixture, so TearDown has to take the source away
			// before the fixture is destroyed.
			FPlatformTime::SetSecondsSource([this] { return Now; });
			A = Loopback(TEXT("A"));
			B = Loopback(TEXT("B"));
			ASSERT_TRUE(A && B);
		}
		void TearDown() override
		{
			// The pipe is global to the process and would impair the sockets of later tests if it
			// stayed. One test has already uninstalled it by the time it gets here, so a second
			// Uninstall must be harmless.
			FYelkDatagramPipe::Uninstall();
			ISocketSubsystem::Get()->DestroySocket(A);
			ISocketSubsystem::Get()->DestroySocket(B);
			FPlatformTime::SetSecondsSource(nullptr);
		}
		double Now = 100.0;
		FSocket* A = nullptr;
		FSocket* B = nullptr;
	};
}

TEST(SocketsTest, LooksUpNamesAndAddressTexts)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FAddressInfoResult Local = Sockets->GetAddressInfo(TEXT("localhost"), TEXT("26262"), EAddressInfoFlags::Default, FName(), SOCKTYPE_Datagram);
	ASSERT_EQ(Local.ReturnCode, SE_NO_ERROR);
	ASSERT_FALSE(Local.Results.IsEmpty());
	EXPECT_EQ(Local.Results[0].Address->ToString(true).ToUtf8(), "127.0.0.1:26262");

	const FAddressInfoResult Numeric = Sockets->GetAddressInfo(TEXT("10.1.2.3"), TEXT("80"), EAddressInfoFlags::NoResolveHost);
	ASSERT_EQ(Numeric.ReturnCode, SE_NO_ERROR);
	EXPECT_EQ(Numeric.Results[0].Address->ToString(true).ToUtf8(), "10.1.2.3:80");
	// NoResolveHost admits numeric addresses only, so even localhost is refused.
	EXPECT_NE(Sockets->GetAddressInfo(TEXT("localhost"), nullptr, EAddressInfoFlags::NoResolveHost).ReturnCode, SE_NO_ERROR);
	// The top-level name "invalid" is reserved and never resolves, so the result doesn't depend on
	// the network's name server.
	EXPECT_NE(Sockets->GetAddressInfo(TEXT("no-such-host.invalid"), TEXT("1")).ReturnCode, SE_NO_ERROR);
	EXPECT_NE(Sockets->GetAddressInfo(TEXT(""), TEXT("1")).ReturnCode, SE_NO_ERROR);
}

TEST(SocketsTest, ParsesAndPrintsAddressTexts)
{
	struct FCase
	{
		const TCHAR* Text;
		const char* Printed; // null: refused
	};
	const FCase Cases[] = {
		{ TEXT("127.0.0.1"), "127.0.0.1:7" },
		{ TEXT("192.168.1.20:26262"), "192.168.1.20:26262" },
		{ TEXT("256.1.1.1"), nullptr },
		{ TEXT("1.2.3"), nullptr },
		{ TEXT("1.2.3.4:"), nullptr },
		{ TEXT("1.2.3.4:70000"), nullptr },
		{ TEXT("1.2.3.4x"), nullptr },
		{ TEXT("localhost"), nullptr },
	};
	for (const FCase& Case : Cases)
	{
		FInternetAddr Addr;
		Addr.SetPort(7);
		bool bValid = false;
		Addr.SetIp(Case.Text, bValid);
		EXPECT_EQ(bValid, Case.Printed != nullptr) << FString(Case.Text).ToUtf8();
		if (Case.Printed)
		{
			EXPECT_EQ(Addr.ToString(true).ToUtf8(), Case.Printed);
		}
		else
		{
			EXPECT_EQ(Addr.ToString(true).ToUtf8(), "0.0.0.0:7") << "a refused text changes nothing";
		}
	}
}

TEST(SocketsTest, SendsAndReceivesDatagramsWithTheirSender)
{
	FSocket* A = Loopback();
	FSocket* B = Loopback();
	ASSERT_TRUE(A && B);
	EXPECT_EQ(AddressOf(*A)->ToString(false).ToUtf8(), "127.0.0.1");
	EXPECT_NE(A->GetPortNo(), 0);
	uint8 Buffer[8];
	int32 Read = 0;
	FInternetAddr From;
	EXPECT_FALSE(B->RecvFrom(Buffer, sizeof(Buffer), Read, From)) << "non-blocking: nothing waits";
	uint32 Pending = 0;
	EXPECT_FALSE(B->HasPendingData(Pending));

	SendText(*A, *AddressOf(*B), "hello, loopback");
	ASSERT_TRUE(B->HasPendingData(Pending));
	// The text is 15 bytes long; the 8-byte buffer below takes the first 8, and the other 7 don't
	// wait for the next receive.
	EXPECT_EQ(Pending, 15u);
	// A buffer too small cuts the datagram; the rest is gone.
	ASSERT_TRUE(B->RecvFrom(Buffer, sizeof(Buffer), Read, From));
	EXPECT_EQ(Read, 8);
	EXPECT_EQ(From, *AddressOf(*A));
	EXPECT_FALSE(B->RecvFrom(Buffer, sizeof(Buffer), Read, From));

	// Close ends the traffic but not the object: the socket can still be asked to send, which
	// fails, and it still has to be destroyed.
	ASSERT_TRUE(A->Close());
	int32 Sent = 0;
	EXPECT_FALSE(A->SendTo(Buffer, 1, Sent, *AddressOf(*B)));
	ISocketSubsystem::Get()->DestroySocket(A);
	ISocketSubsystem::Get()->DestroySocket(B);
}

TEST_F(FClockedPipe, HoldsDatagramsForTheirDelayOnTheInjectedClock)
{
	FYelkPipeConditions Conditions;
	Conditions.DelayMs = 30.0;
	FYelkDatagramPipe::Install(Conditions);
	SendText(*A, *AddressOf(*B), "one");
	SendText(*A, *AddressOf(*B), "two");
	EXPECT_TRUE(Drain(*B).empty());
	// The datagrams are due at 100.030. The clock goes to 100.029 and then to 100.031, a
	// millisecond to either side, so rounding of the doubles can't decide the result.
	Now += 0.029;
	EXPECT_TRUE(Drain(*B).empty());
	Now += 0.002;
	EXPECT_EQ(Drain(*B), std::vector<std::string>({ "one", "two" }));
	EXPECT_EQ(FYelkDatagramPipe::GetStats().Delivered, 2);
}

TEST_F(FClockedPipe, LosesDuplicatesAndReordersReproducibly)
{
	FYelkPipeConditions Conditions;
	Conditions.LossPercent = 20.0;
	Conditions.DuplicatePercent = 20.0;
	Conditions.ReorderPercent = 20.0;
	Conditions.ReorderDelayMs = 25.0;
	Conditions.Seed = 99;
	std::vector<std::string> Runs[2];
	// Install restarts the generator from the seed and clears the counters for each run. The clock
	// isn't set back, so the second run starts two seconds later; equal results therefore also
	// show that only the steps between sends matter.
	for (std::vector<std::string>& Run : Runs)
	{
		FYelkDatagramPipe::Install(Conditions);
		for (int32 Index = 0; Index < 200; ++Index)
		{
			SendText(*A, *AddressOf(*B), std::to_string(Index));
			// With 5 ms between sends, a datagram held 25 ms longer can be overtaken by the next
			// four, which are sent 5 to 20 ms after it.
			Now += 0.005;
			for (const std::string& Text : Drain(*B))
			{
				Run.push_back(Text);
			}
		}
		// One second is far beyond the 25 ms hold, so the last drain empties the pipe and the
		// counts below can balance.
		Now += 1.0;
		for (const std::string& Text : Drain(*B))
		{
			Run.push_back(Text);
		}
		const FYelkPipeStats Stats = FYelkDatagramPipe::GetStats();
		EXPECT_EQ(Stats.Sent, 200);
		// Each loss takes one arrival away and each duplicate adds one: 40 lost and 30 duplicated
		// of 200 would leave 190.
		EXPECT_EQ(static_cast<int64>(Run.size()), Stats.Sent - Stats.Lost + Stats.Duplicated);
		// 20 percent of 200 is about 40, so these lower bounds leave wide room for chance while
		// still proving that each impairment took place.
		EXPECT_GT(Stats.Lost, 20);
		EXPECT_GT(Stats.Duplicated, 10);
		EXPECT_GT(Stats.Reordered, 10);
		EXPECT_EQ(FYelkDatagramPipe::NumHeld(), 0);
	}
	EXPECT_EQ(Runs[0], Runs[1]) << "the same seed impairs the same traffic the same way";
	bool bOvertaken = false;
	for (size_t Index = 1; Index < Runs[0].size(); ++Index)
	{
		// The texts are the sending numbers, so a number smaller than the one before it was
		// overtaken. A duplicate right behind its original is equal and doesn't count.
		bOvertaken = bOvertaken || std::stoi(Runs[0][Index]) < std::stoi(Runs[0][Index - 1]);
	}
	EXPECT_TRUE(bOvertaken);
}

TEST_F(FClockedPipe, DeliversWhatWasInFlightWhenTheSenderClosed)
{
	FYelkPipeConditions Conditions;
	Conditions.DelayMs = 10.0;
	FYelkDatagramPipe::Install(Conditions);
	const TSharedRef<FInternetAddr> To = AddressOf(*B);
	SendText(*A, *To, "last words");
	// What the pipe holds must not depend on the sending socket, which is gone before the 10 ms
	// are over.
	ISocketSubsystem::Get()->DestroySocket(A);
	// The new socket sends the next datagram, and it keeps TearDown from destroying the old one a
	// second time.
	A = Loopback(TEXT("A2"));
	Now += 0.02;
	EXPECT_EQ(Drain(*B), std::vector<std::string>({ "last words" }));
	// Uninstalling drops what is still held.
	SendText(*A, *To, "dropped");
	FYelkDatagramPipe::Uninstall();
	Now += 0.02;
	EXPECT_TRUE(Drain(*B).empty());
}
