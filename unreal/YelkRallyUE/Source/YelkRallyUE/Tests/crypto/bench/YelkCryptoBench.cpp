// Throughput of the online client's cryptography: key agreement, signatures
// and the packet cipher.
#include "Crypto/YelkCrypto.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
	// Fills a buffer with a repeatable pattern; seed 1 gives 1, 30, 59 and so on, modulo 256.
	// Different seeds keep the keys, nonces and messages of a benchmark from being equal.
	void FillPattern(uint8* Data, size_t Length, uint8 Seed)
	{
		for (size_t I = 0; I < Length; ++I)
		{
			Data[I] = uint8(Seed + I * 29);
		}
	}

	void BM_X25519(benchmark::State& State)
	{
		uint8 Secret[32], Peer[32], Shared[32];
		FillPattern(Secret, 32, 1);
		YelkCrypto::X25519(Secret, YelkCrypto::X25519BasePoint, Peer);
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(YelkCrypto::X25519(Secret, Peer, Shared));
			// Feeds the result into the next scalar, so each iteration depends on the one before
			// and the compiler cannot compute the agreement once and reuse it.
			Secret[0] ^= Shared[0];
		}
		State.SetItemsProcessed(State.iterations());
	}
	BENCHMARK(BM_X25519)->Unit(benchmark::kMicrosecond);

	void BM_Ed25519PublicFromSeed(benchmark::State& State)
	{
		uint8 Seed[32], PublicKey[32];
		FillPattern(Seed, 32, 2);
		for (auto _ : State)
		{
			YelkCrypto::Ed25519PublicFromSeed(Seed, PublicKey);
			benchmark::DoNotOptimize(PublicKey);
		}
		State.SetItemsProcessed(State.iterations());
	}
	BENCHMARK(BM_Ed25519PublicFromSeed)->Unit(benchmark::kMicrosecond);

	// A login message is a few hundred bytes.
	void BM_Ed25519Sign(benchmark::State& State)
	{
		uint8 Seed[32], PublicKey[32], Signature[64];
		FillPattern(Seed, 32, 3);
		// The key pair is derived before the loop, so the timing covers signing alone.
		YelkCrypto::Ed25519PublicFromSeed(Seed, PublicKey);
		std::vector<uint8> Message(256);
		FillPattern(Message.data(), Message.size(), 4);
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(YelkCrypto::Ed25519Sign(Seed, PublicKey, Message.data(), Message.size(), Signature));
		}
		State.SetItemsProcessed(State.iterations());
	}
	BENCHMARK(BM_Ed25519Sign)->Unit(benchmark::kMicrosecond);

	void BM_Ed25519Verify(benchmark::State& State)
	{
		uint8 Seed[32], PublicKey[32], Signature[64];
		FillPattern(Seed, 32, 5);
		YelkCrypto::Ed25519PublicFromSeed(Seed, PublicKey);
		std::vector<uint8> Message(92);   // a handshake transcript
		FillPattern(Message.data(), Message.size(), 6);
		// Verification needs a matching signature. Without this step the loop would time a
		// refusal, which may end early, and not the full check.
		YelkCrypto::Ed25519Sign(Seed, PublicKey, Message.data(), Message.size(), Signature);
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(YelkCrypto::Ed25519Verify(PublicKey, Message.data(), Message.size(), Signature));
		}
		State.SetItemsProcessed(State.iterations());
	}
	BENCHMARK(BM_Ed25519Verify)->Unit(benchmark::kMicrosecond);

	void BM_ChaCha20Xor(benchmark::State& State)
	{
		uint8 Key[32], Nonce[12];
		FillPattern(Key, 32, 7);
		FillPattern(Nonce, 12, 8);
		std::vector<uint8> Data(size_t(State.range(0)));
		FillPattern(Data.data(), Data.size(), 9);
		for (auto _ : State)
		{
			// Source and destination are the same buffer, so each pass encrypts the output of the
			// last. The cost depends on the length and not on the contents, so this does not
			// disturb the measurement.
			YelkCrypto::ChaCha20Xor(Key, 1, Nonce, Data.data(), Data.data(), Data.size());
			// Makes the compiler treat the buffer's contents as observed, so the writes of each
			// pass must really happen.
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed(State.iterations() * State.range(0));
	}
	// 1171 bytes is the payload size BM_SealDatagram uses: 18 whole 64-byte blocks and 19 bytes
	// over. The large size shows the rate with almost no share of setup or of a partial block.
	BENCHMARK(BM_ChaCha20Xor)->Arg(1171)->Arg(65536);

	// Sealing one full datagram payload: cipher text plus tag.
	void BM_SealDatagram(benchmark::State& State)
	{
		uint8 Key[32], Nonce[12], Header[13], Tag[16];
		FillPattern(Key, 32, 10);
		FillPattern(Nonce, 12, 11);
		FillPattern(Header, 13, 12);
		std::vector<uint8> Payload(1171);
		FillPattern(Payload.data(), Payload.size(), 13);
		for (auto _ : State)
		{
			// Same order as when a packet is sealed: encrypt from block counter 1, then compute
			// the tag over the cipher text and the header.
			YelkCrypto::ChaCha20Xor(Key, 1, Nonce, Payload.data(), Payload.data(), Payload.size());
			YelkCrypto::AeadTag(Key, Nonce, Header, sizeof(Header), Payload.data(), Payload.size(), Tag);
			benchmark::DoNotOptimize(Tag);
		}
		// Counts the payload alone. The 13 header bytes and the 16-byte tag cost time but are not
		// part of the reported rate.
		State.SetBytesProcessed(State.iterations() * int64(Payload.size()));
	}
	BENCHMARK(BM_SealDatagram);

	void BM_Sha256(benchmark::State& State)
	{
		std::vector<uint8> Data(size_t(State.range(0)));
		FillPattern(Data.data(), Data.size(), 14);
		uint8 Digest[32];
		for (auto _ : State)
		{
			YelkCrypto::Sha256(Data.data(), Data.size(), Digest);
			benchmark::DoNotOptimize(Digest);
		}
		State.SetBytesProcessed(State.iterations() * State.range(0));
	}
	// 109 bytes plus SHA-256's padding fill two 64-byte blocks, so this case shows the cost of a
	// short message, the other the steady rate.
	BENCHMARK(BM_Sha256)->Arg(109)->Arg(65536);
}
