// yelk_testpeer: the test peer as a program, for trying a client by hand on
// this machine. It serves 127.0.0.1 on the given port (default 26262) with a
// new identity key each start, until it is interrupted.
//
//   yelk_testpeer [port] [server password]
#include "YelkTestPeer.h"
#include "Crypto/YelkCrypto.h"

#include "HAL/PlatformTime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
	std::atomic<bool> bStop{ false };

	void OnSignal(int)
	{
		bStop = true;
	}
}

int main(int ArgC, char** ArgV)
{
	const int Port = ArgC > 1 ? std::atoi(ArgV[1]) : 26262;
	FYelkTestPeerOptions Options;
	if (ArgC > 2)
	{
		Options.Password = FString(ArgV[2]);
	}
	FYelkTestPeer Peer(Options, Port);
	if (!Peer.IsBound())
	{
		std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", Port);
		return 1;
	}
	std::printf("serving %s, server key %s\n", Peer.GetAddress().ToUtf8().c_str(),
		YelkCrypto::KeyFingerprint(Peer.GetIdentityKey()).ToUtf8().c_str());
	std::fflush(stdout);
	std::signal(SIGINT, OnSignal);
	std::signal(SIGTERM, OnSignal);
	while (!bStop)
	{
		Peer.Tick(static_cast<int64>(FPlatformTime::Seconds() * 1000.0));
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return 0;
}
