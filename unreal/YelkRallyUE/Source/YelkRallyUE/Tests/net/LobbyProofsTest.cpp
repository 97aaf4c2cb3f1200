// The login and lobby password proofs, against values computed by an
// independent implementation (Python's hashlib and hmac) from the same
// inputs: server key 00..1f, nonce 20..3f, client key 40..5f.
#include "Net/YelkNetSubsystem.h"

#include <gtest/gtest.h>

namespace
{
	struct FInputs
	{
		uint8 ServerKey[32];
		uint8 Nonce[32];
		uint8 ClientKey[32];

		FInputs()
		{
			for (int32 Index = 0; Index < 32; ++Index)
			{
				ServerKey[Index] = static_cast<uint8>(Index);
				Nonce[Index] = static_cast<uint8>(32 + Index);
				ClientKey[Index] = static_cast<uint8>(64 + Index);
			}
		}
	};
}

TEST(NetLobbyProofs, ServerPasswordProofIsAnHmacUnderTheHashedPassword)
{
	const FInputs In;
	EXPECT_EQ(UYelkNetSubsystem::ServerPasswordProof(TEXT("hunter2"), In.ServerKey, In.Nonce, In.ClientKey).ToUtf8(),
		"11ad5d973006f162a4d3c6200a61563ae89126bc5d264dc2d92eecdc3041d0a2");
	// No password given: the proof is made with the empty one.
	EXPECT_EQ(UYelkNetSubsystem::ServerPasswordProof(FString(), In.ServerKey, In.Nonce, In.ClientKey).ToUtf8(),
		"c449c5ae08762b56b70077abadc0fcf5c10e1fac3afb91e53ed091a1ee3b4a43");
}

TEST(NetLobbyProofs, LobbyKeysAreSaltedAndJoinProofsNameTheLobby)
{
	const FInputs In;
	uint8 Key[32];
	UYelkNetSubsystem::LobbyPasswordKey(TEXT("p\u00e4sswort"), TEXT("000102030405060708090A0B0C0D0E0F"), Key);
	EXPECT_EQ(YelkCrypto::HexEncode(Key, 32).ToUtf8(), "20535788d27cfeb3929a58525aa53dfee327ac399c0258ea4fd40ca6c716d5e4");
	EXPECT_EQ(UYelkNetSubsystem::LobbyJoinProof(TEXT("p\u00e4sswort"), TEXT("000102030405060708090a0b0c0d0e0f"), In.Nonce, 17).ToUtf8(),
		"40de026d0478514c4d2872239c74ec63fbef1c7f37848eb4932f4026fb7785ac");
	// A salt that is no hexadecimal text adds nothing, as does an empty one.
	const FString NoSalt = UYelkNetSubsystem::LobbyJoinProof(TEXT("p\u00e4sswort"), FString(), In.Nonce, 17);
	EXPECT_EQ(NoSalt.ToUtf8(), "c600aaaa4df65ed45c0e9667b77965da75b9b4f892797e890d23e83b5be8910c");
	EXPECT_EQ(UYelkNetSubsystem::LobbyJoinProof(TEXT("p\u00e4sswort"), TEXT("zz1"), In.Nonce, 17), NoSalt);
	EXPECT_NE(UYelkNetSubsystem::LobbyJoinProof(TEXT("p\u00e4sswort"), FString(), In.Nonce, 18), NoSalt);
}
