/*
 * Simulates a poor network between the sockets and the system: datagrams submitted while the pipe
 * is installed are dropped, delayed, overtaken or doubled by seeded random draws. Submit decides a
 * datagram's fate and queues it with a due time, and Pump later sends what has come due. No thread
 * or timer runs here, so held datagrams leave only when something calls Pump. A single
 * process-wide instance behind one mutex carries all the state.
 */
#include "YelkDatagramPipe.h"
#include "HAL/PlatformTime.h"
#include "SocketDescriptor.h"

#include <algorithm>
#include <mutex>
#include <sys/socket.h>
#include <vector>

namespace
{
	struct FHeldDatagram
	{
		double DueSeconds = 0.0;
		uint64 Order = 0; // sending order, so ties leave as they came
		// Shared ownership keeps the descriptor open until this datagram has left, even if its
		// socket is closed first.
		std::shared_ptr<FYelkSocketDescriptor> From;
		sockaddr_in To{};
		std::vector<uint8> Bytes;
	};

	struct FPipe
	{
		std::mutex Lock;
		bool bInstalled = false;
		FYelkPipeConditions Conditions;
		FYelkPipeStats Stats;
		// Must not be zero, since xorshift maps zero to itself and every draw would then be 0;
		// Install turns a zero seed into 1.
		uint32 RandomState = 1;
		uint64 NextOrder = 0;
		std::vector<FHeldDatagram> Held;

		// xorshift32, uniform in [0, 100).
		double NextPercent()
		{
			RandomState ^= RandomState << 13;
			RandomState ^= RandomState >> 17;
			RandomState ^= RandomState << 5;
			// The remainder is at most 999999, so a draw tops out at 99.9999: with Submit's strict
			// comparisons, 100 percent always hits and 0 never does.
			return static_cast<double>(RandomState % 1000000u) / 10000.0;
		}

		double NextDelaySeconds()
		{
			// With DelayMs 40, JitterMs 10 and a draw of 25 the delay is 42.5 ms, returned as
			// 0.0425.
			const double Jitter = Conditions.JitterMs > 0.0 ? Conditions.JitterMs * NextPercent() / 100.0 : 0.0;
			return (Conditions.DelayMs + Jitter) / 1000.0;
		}

		void Hold(const std::shared_ptr<FYelkSocketDescriptor>& From, const sockaddr_in& To, const uint8* Data, int32 Count,
			double DueSeconds)
		{
			FHeldDatagram Datagram;
			Datagram.DueSeconds = DueSeconds;
			Datagram.Order = NextOrder++;
			Datagram.From = From;
			Datagram.To = To;
			Datagram.Bytes.assign(Data, Data + Count);
			Held.push_back(std::move(Datagram));
		}
	};

	FPipe& Pipe()
	{
		static FPipe Instance;
		return Instance;
	}
}

void FYelkDatagramPipe::Install(const FYelkPipeConditions& Conditions)
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	P.bInstalled = true;
	P.Conditions = Conditions;
	P.Stats = FYelkPipeStats();
	P.RandomState = Conditions.Seed ? Conditions.Seed : 1;
	P.Held.clear();
}

void FYelkDatagramPipe::Uninstall()
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	P.bInstalled = false;
	P.Held.clear();
}

bool FYelkDatagramPipe::IsInstalled()
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	return P.bInstalled;
}

void FYelkDatagramPipe::Pump()
{
	FPipe& P = Pipe();
	// Due datagrams are moved out under the lock but sent after its release, so the system calls
	// don't hold up other threads.
	std::vector<FHeldDatagram> Due;
	{
		std::lock_guard<std::mutex> Guard(P.Lock);
		if (!P.bInstalled || P.Held.empty())
		{
			return;
		}
		const double Now = FPlatformTime::Seconds();
		std::vector<FHeldDatagram> Later;
		for (FHeldDatagram& Datagram : P.Held)
		{
			(Datagram.DueSeconds <= Now ? Due : Later).push_back(std::move(Datagram));
		}
		P.Held = std::move(Later);
		P.Stats.Delivered += static_cast<int64>(Due.size());
	}
	std::stable_sort(Due.begin(), Due.end(), [](const FHeldDatagram& A, const FHeldDatagram& B) {
		return A.DueSeconds != B.DueSeconds ? A.DueSeconds < B.DueSeconds : A.Order < B.Order;
	});
	for (const FHeldDatagram& Datagram : Due)
	{
		// Errors are the network's business, as for any lost datagram.
		::sendto(Datagram.From->Fd, Datagram.Bytes.data(), Datagram.Bytes.size(), MSG_NOSIGNAL,
			reinterpret_cast<const sockaddr*>(&Datagram.To), sizeof(Datagram.To));
	}
}

FYelkPipeStats FYelkDatagramPipe::GetStats()
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	return P.Stats;
}

int32 FYelkDatagramPipe::NumHeld()
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	return static_cast<int32>(P.Held.size());
}

bool YelkPipeDetail::Submit(const std::shared_ptr<FYelkSocketDescriptor>& From, const sockaddr_in& To, const uint8* Data,
	int32 Count)
{
	FPipe& P = Pipe();
	std::lock_guard<std::mutex> Guard(P.Lock);
	if (!P.bInstalled)
	{
		return false;
	}
	++P.Stats.Sent;
	// The draws run in a fixed order (loss, jitter, reorder, duplicate); moving one changes the
	// outcome a given seed produces.
	if (P.NextPercent() < P.Conditions.LossPercent)
	{
		++P.Stats.Lost;
		return true;
	}
	const double Now = FPlatformTime::Seconds();
	double Due = Now + P.NextDelaySeconds();
	if (P.NextPercent() < P.Conditions.ReorderPercent)
	{
		++P.Stats.Reordered;
		// With a 20 ms delay and ReorderDelayMs 30 this one leaves at 50 ms, so a datagram
		// submitted 10 ms later, due at 30 ms, overtakes it.
		Due += P.Conditions.ReorderDelayMs / 1000.0;
	}
	P.Hold(From, To, Data, Count, Due);
	if (P.NextPercent() < P.Conditions.DuplicatePercent)
	{
		++P.Stats.Duplicated;
		// The copy draws its own delay on top of the first one's due time, so it is never due
		// earlier than the original.
		P.Hold(From, To, Data, Count, Due + P.NextDelaySeconds());
	}
	return true;
}

void YelkPipeDetail::PumpIfInstalled()
{
	FYelkDatagramPipe::Pump();
}
