// yelk_testpeer: the test peer as a program, for loopback runs of the game
// and for trying a client by hand. It serves 127.0.0.1 with a new identity
// key each start until it is interrupted or its time is up. Fault switches
// make it misbehave the ways a hostile or broken server can; bots add fake
// cars to every lobby. Run with --help for the options.
#include "YelkTestPeer.h"
#include "Crypto/YelkCrypto.h"

#include "HAL/PlatformTime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace
{
	// Written by the signal handler and polled by the loop in main; atomic, so the loop is sure to
	// see a store made from outside its own flow.
	std::atomic<bool> bStop{ false };

	// Only sets the flag, since very little is allowed inside a signal handler. The loop then
	// finishes its current tick and sleep, and main returns normally, so Peer is destroyed in
	// order.
	void OnSignal(int)
	{
		bStop = true;
	}

	struct FFaultName
	{
		const char* Name;
		uint32 Fault;
		const char* Meaning;
	};

	// Read by both PrintHelp and the --fault parser, so a new row shows up in the help and on the
	// command line together. Names have to be unique: the parser does not stop at the first match
	// and would switch on the faults of both rows.
	const FFaultName FaultNames[] = {
		{ "never-answer", EYelkPeerFault::NeverAnswer, "silent from the start" },
		{ "bad-hello-signature", EYelkPeerFault::BadHelloSignature, "server hello signed over another transcript" },
		{ "zero-ephemeral-key", EYelkPeerFault::ZeroEphemeralKey, "validly signed server hello with an all-zero key" },
		{ "reject", EYelkPeerFault::Reject, "answers hellos with a reject of --reject-text" },
		{ "challenge-key-differs", EYelkPeerFault::ChallengeKeyDiffers, "the challenge's key is not the handshake's" },
		{ "bad-challenge-signature", EYelkPeerFault::BadChallengeSignature, "the challenge's signature is wrong" },
		{ "odd-nonce", EYelkPeerFault::OddNonce, "a challenge nonce of 63 hexadecimal digits" },
		{ "welcome-without-challenge", EYelkPeerFault::WelcomeWithoutChallenge, "answers the hello with a welcome at once" },
		{ "no-acks", EYelkPeerFault::NoAcks, "never acknowledges the client's fragments" },
		{ "replay-packets", EYelkPeerFault::ReplayPackets, "sends each data packet again later" },
		{ "forge-packets", EYelkPeerFault::ForgePackets, "forged, truncated and oversized copies beside each packet" },
		{ "stall", EYelkPeerFault::Stall, "sends nothing and takes nothing" },
		{ "flood", EYelkPeerFault::Flood, "junk datagrams every tick once logged in" },
		{ "oversize-message", EYelkPeerFault::OversizeMessage, "one reliable message of 16385 bytes" },
		{ "close-with-reason", EYelkPeerFault::CloseWithReason, "a close frame with --close-text" },
		{ "bad-batches", EYelkPeerFault::BadBatches, "car-state batches with a wrong count or length" },
		{ "lobby-before-login", EYelkPeerFault::LobbyBeforeLogin, "lobby, race, chat and car states before the challenge" },
		{ "hostile-names", EYelkPeerFault::HostileNames, "tracks and cars reported as paths out of the data folders" },
		{ "hostile-texts", EYelkPeerFault::HostileTexts, "names and chat with control sequences, chat of 5000 characters" },
	};

	void PrintHelp()
	{
		std::printf(
			"yelk_testpeer: a race server for loopback tests, on 127.0.0.1 only.\n"
			"\n"
			"usage: yelk_testpeer [options] [port [server password]]\n"
			"\n"
			"  --port N              UDP port (default 26262; 0 takes a free one)\n"
			"  --port-file FILE      write the port in use to FILE once bound\n"
			"  --password-file FILE  server password: the first line of FILE\n"
			"                        (also the variable YELK_TESTPEER_PASSWORD)\n"
			"  --name TEXT           server name\n"
			"  --motd TEXT           message of the day\n"
			"  --countdown-ms N      race countdown (default 1000)\n"
			"  --race-limit-ms N     results at the latest this long after the start (default 180000)\n"
			"  --bots N              N fake cars in every lobby, states at 20 Hz\n"
			"  --reject-text TEXT    the reason of the reject fault\n"
			"  --close-text TEXT     the reason of the close-with-reason fault\n"
			"  --fault NAME          switch a fault on (repeatable), one of:\n");
		for (const FFaultName& Entry : FaultNames)
		{
			// The column of 26 is one wider than the longest name, welcome-without-challenge with
			// 25 letters; a longer name would push its meaning out of line.
			std::printf("      %-26s %s\n", Entry.Name, Entry.Meaning);
		}
		std::printf(
			"  --quit-after S        stop after S seconds\n"
			"  --help                this text\n"
			"\n"
			"Race starts and results are printed to standard output.\n");
	}

	// Returns false only when the file cannot be opened; an empty file gives true and an empty
	// Out.
	bool ReadFirstLine(const char* Path, std::string& Out)
	{
		std::ifstream File(Path, std::ios::binary);
		if (!File)
		{
			return false;
		}
		std::getline(File, Out);
		// Binary mode keeps carriage returns, so a file with "abc\r\n" leaves "abc\r" after
		// getline. Without this step the password would carry an invisible last character.
		if (!Out.empty() && Out.back() == '\r')
		{
			Out.pop_back();
		}
		return true;
	}

	// Takes the whole text or nothing: "120" gives 120, while "12x", "" and "-1" fail and leave
	// Out as it was.
	bool ParseInt(const char* Text, int& Out)
	{
		char* End = nullptr;
		const long Value = std::strtol(Text, &End, 10);
		// The upper bound keeps the cast to int lossless and also refuses overflow, where strtol
		// returns the largest or smallest long.
		if (End == Text || *End != '\0' || Value < 0 || Value > 100000000)
		{
			return false;
		}
		Out = static_cast<int>(Value);
		return true;
	}
}

// Exit codes: 0 after --help or a normal stop, 1 when the port cannot be bound, 2 for wrong
// arguments.
int main(int ArgC, char** ArgV)
{
	FYelkTestPeerOptions Options;
	Options.bPrintRaces = true;
	int Port = 26262;
	int QuitAfter = 0;
	const char* PortFile = nullptr;
	int Positional = 0;
	// Read before the arguments, so a password given on the command line replaces the one from the
	// environment.
	if (const char* Password = std::getenv("YELK_TESTPEER_PASSWORD"))
	{
		Options.Password = FString(Password);
	}
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const std::string Argument = ArgV[Index];
		// Only a look ahead, null at the last word; NeedsValue does the consuming. It keeps
		// pointing at the same word after Index has moved, which is why the error messages below
		// can still print it.
		const char* Value = Index + 1 < ArgC ? ArgV[Index + 1] : nullptr;
		// Steps Index over the value so the loop does not read it as an option. Whatever follows
		// is taken, even with a leading dash: "--name --port" names the server "--port".
		auto NeedsValue = [&](const char* Name)
		{
			if (!Value)
			{
				std::fprintf(stderr, "%s needs a value (see --help)\n", Name);
				std::exit(2);
			}
			++Index;
			return Value;
		};
		auto NeedsInt = [&](const char* Name, int& Out)
		{
			if (!ParseInt(NeedsValue(Name), Out))
			{
				std::fprintf(stderr, "%s needs a whole number, not %s\n", Name, Value);
				std::exit(2);
			}
		};
		int Number = 0;
		if (Argument == "--help" || Argument == "-h")
		{
			PrintHelp();
			return 0;
		}
		else if (Argument == "--port")
		{
			NeedsInt("--port", Port);
		}
		else if (Argument == "--port-file")
		{
			PortFile = NeedsValue("--port-file");
		}
		else if (Argument == "--password-file")
		{
			std::string Line;
			if (!ReadFirstLine(NeedsValue("--password-file"), Line))
			{
				std::fprintf(stderr, "cannot read the password file %s\n", Value);
				return 2;
			}
			Options.Password = FString::FromUtf8(Line);
		}
		else if (Argument == "--name")
		{
			Options.ServerName = FString::FromUtf8(NeedsValue("--name"));
		}
		else if (Argument == "--motd")
		{
			Options.Motd = FString::FromUtf8(NeedsValue("--motd"));
		}
		else if (Argument == "--countdown-ms")
		{
			NeedsInt("--countdown-ms", Options.CountdownMs);
		}
		else if (Argument == "--race-limit-ms")
		{
			NeedsInt("--race-limit-ms", Options.RaceLimitMs);
		}
		else if (Argument == "--bots")
		{
			// Parsed into Number first so it can be capped: --bots 200 gives 50 cars.
			NeedsInt("--bots", Number);
			Options.Bots = FMath::Min(Number, 50);
		}
		else if (Argument == "--reject-text")
		{
			Options.RejectText = FString::FromUtf8(NeedsValue("--reject-text"));
		}
		else if (Argument == "--close-text")
		{
			Options.CloseText = FString::FromUtf8(NeedsValue("--close-text"));
		}
		else if (Argument == "--fault")
		{
			const std::string Name = NeedsValue("--fault");
			bool bKnown = false;
			for (const FFaultName& Entry : FaultNames)
			{
				if (Name == Entry.Name)
				{
					// Bits are added, so several --fault options combine instead of the last one
					// winning.
					Options.Faults |= Entry.Fault;
					bKnown = true;
				}
			}
			if (!bKnown)
			{
				std::fprintf(stderr, "unknown fault %s (see --help)\n", Name.c_str());
				return 2;
			}
		}
		else if (Argument == "--quit-after")
		{
			NeedsInt("--quit-after", QuitAfter);
		}
		else if (!Argument.empty() && Argument[0] == '-')
		{
			// Tested after the known options and before the bare words, so a password that starts
			// with a dash cannot be given as the second word.
			std::fprintf(stderr, "unknown option %s (see --help)\n", Argument.c_str());
			return 2;
		}
		else if (Positional == 0)
		{
			// The first bare word is the port; each later one goes to the password, and the last
			// of them stands.
			++Positional;
			if (!ParseInt(Argument.c_str(), Port))
			{
				std::fprintf(stderr, "the port must be a whole number, not %s\n", Argument.c_str());
				return 2;
			}
		}
		else
		{
			// The older form: the password as the second word. It stands in
			// the process list; --password-file does not.
			Options.Password = FString::FromUtf8(Argument);
		}
	}
	// ParseInt lets through values up to 100000000 and no negative ones, so one upper check here
	// covers both ways of giving the port.
	if (Port > 65535)
	{
		std::fprintf(stderr, "no such port %d\n", Port);
		return 2;
	}

	FYelkTestPeer Peer(Options, Port);
	if (!Peer.IsBound())
	{
		std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", Port);
		return 1;
	}
	if (PortFile)
	{
		// Written only after the bind succeeded and taken from Peer, not from Port: with --port 0
		// this holds the real number.
		std::ofstream Out(PortFile, std::ios::binary | std::ios::trunc);
		Out << Peer.GetPort() << "\n";
	}
	std::printf("serving %s, server key %s\n", Peer.GetAddress().ToUtf8().c_str(),
		YelkCrypto::KeyFingerprint(Peer.GetIdentityKey()).ToUtf8().c_str());
	// Standard output is usually buffered when it goes to a pipe or file; without the flush a
	// waiting script might not see this line while the loop runs.
	std::fflush(stdout);
	std::signal(SIGINT, OnSignal);
	std::signal(SIGTERM, OnSignal);
	const double StartSeconds = FPlatformTime::Seconds();
	// Zero means no time limit, so --quit-after 0 acts as if the option were absent.
	while (!bStop && (QuitAfter <= 0 || FPlatformTime::Seconds() - StartSeconds < QuitAfter))
	{
		Peer.Tick(static_cast<int64>(FPlatformTime::Seconds() * 1000.0));
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return 0;
}
