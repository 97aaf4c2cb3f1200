// Fixed values of the online wire: sizes and kinds of the transport's packets
// and frames, and the texts mixed into the key derivation, the signatures and
// the password proofs. A race server must use exactly the same values. The
// texts are domain separators, not secrets: each keeps one use of a key or
// signature apart from every other.
#pragma once

#include "CoreMinimal.h"

namespace YelkNet
{
	// Handshake packets (SecureUdpConnection): "YKU" and version 1, kind at
	// offset 4, the attempt's token at offset 5.
	inline constexpr uint8 HandshakeMagic[4] = { 'Y', 'K', 'U', 0x01 };
	inline constexpr int32 KindOffset = 4;
	inline constexpr int32 TokenOffset = 5;
	inline constexpr int32 TokenSize = 8;
	inline constexpr int32 HandshakeHeaderSize = 13;
	inline constexpr int32 CookieSize = 16;

	inline constexpr uint8 KindClientHello = 1;
	inline constexpr uint8 KindRetry = 2;
	inline constexpr uint8 KindClientHelloWithCookie = 3;
	inline constexpr uint8 KindServerHello = 4;
	inline constexpr uint8 KindReject = 5;

	inline constexpr int32 ClientHelloSize = 1200;
	inline constexpr int32 RetrySize = 29;
	inline constexpr int32 ClientHelloWithCookieSize = 61;
	inline constexpr int32 ServerHelloSize = 145;
	inline constexpr int32 MaxRejectReason = 120;

	// Offsets inside the server hello.
	inline constexpr int32 ServerHelloConnectionIdOffset = 13;
	inline constexpr int32 ServerHelloEphemeralOffset = 17;
	inline constexpr int32 ServerHelloIdentityOffset = 49;
	inline constexpr int32 ServerHelloSignatureOffset = 81;
	// Offsets inside the client hello with cookie.
	inline constexpr int32 CookieOffset = 13;
	inline constexpr int32 ClientEphemeralOffset = 29;

	inline constexpr int32 TranscriptSize = 92;

	// Data packets (SecureUdpSession): type, connection id, packet number,
	// cipher text, Poly1305 tag.
	inline constexpr uint8 DataPacketType = 0x10;
	inline constexpr int32 DataHeaderSize = 13;
	inline constexpr int32 DataOverhead = 29;
	inline constexpr int32 MaxPacketPayload = 1235;
	inline constexpr int32 MaxClientPayload = 1171;
	inline constexpr int32 MaxFragmentData = 1138;
	inline constexpr int32 MaxMessageSize = 16384;
	inline constexpr int32 ReplayWindow = 64;
	inline constexpr int32 SequenceWindow = 512;
	// The owner reads datagrams into a buffer of this size.
	inline constexpr int32 MaxDatagramSize = 2048;

	inline constexpr uint8 FrameAck = 1;
	inline constexpr uint8 FrameFragment = 2;
	inline constexpr uint8 FrameUnreliable = 3;
	inline constexpr uint8 FrameClose = 6;
	inline constexpr int32 AckFrameSize = 9;
	inline constexpr int32 FragmentFrameHeader = 8;
	inline constexpr int32 UnreliableFrameHeader = 3;
	inline constexpr int32 CloseFrameHeader = 3;
	inline constexpr uint8 FragmentLast = 1 << 0;
	inline constexpr uint8 FragmentBinary = 1 << 1;

	inline constexpr int32 CloseNormal = 1000;
	inline constexpr int32 CloseGivenUp = 1006;
	inline constexpr int32 CloseTooBig = 1009;

	// Head of the transcript that the server signs in its hello (16 bytes).
	inline constexpr char ProtocolTag[] = "YelkRally-UDP/v1";
	// Labels of the two direction keys (13 bytes each).
	inline constexpr char ClientToServerLabel[] = "yelk c2s key1";
	inline constexpr char ServerToClientLabel[] = "yelk s2c key1";

	// Login and password texts of the lobby protocol.
	inline constexpr char ServerSigTag[] = "YelkRally server v1";    // 19
	inline constexpr char AuthTag[] = "YelkRally auth v1";           // 17
	inline constexpr char ServerPasswordLabel[] = "yelk srvpw";      // 10
	inline constexpr char ServerProofPrefix[] = "ysp";               // 3
	inline constexpr char LobbyPasswordLabel[] = "yelk lobby pw";    // 13
	inline constexpr char LobbyProofPrefix[] = "ylby1";              // 5

	static_assert(sizeof(ProtocolTag) - 1 == 16);
	static_assert(sizeof(ClientToServerLabel) - 1 == 13 && sizeof(ServerToClientLabel) - 1 == 13);
	static_assert(sizeof(ServerSigTag) - 1 == 19 && sizeof(AuthTag) - 1 == 17);
	static_assert(sizeof(ServerPasswordLabel) - 1 == 10 && sizeof(ServerProofPrefix) - 1 == 3);
	static_assert(sizeof(LobbyPasswordLabel) - 1 == 13 && sizeof(LobbyProofPrefix) - 1 == 5);
}
