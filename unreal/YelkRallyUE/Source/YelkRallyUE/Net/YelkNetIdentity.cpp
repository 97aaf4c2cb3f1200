/*
 * Loads the seed of the player's Ed25519 key from a text file in the YelkNet folder, or makes and
 * stores a new one, and leaves the seed and its public key in Client. EnsureIdentity drives the
 * rest: it resolves the path, reads the file, moves a malformed one aside before writing a
 * replacement, and sets bIdentityLoaded last. The login signs with that seed and sends that public
 * key, so EnsureIdentity has to succeed before the hello.
 */
#include "Common/YelkSwitches.h"
#include "Net/YelkNetSubsystem.h"

#include "HAL/FileManager.h"
#include "HAL/YelkPrivateFile.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	const TCHAR* const DefaultIdentityName = TEXT("identity.key");
	const TCHAR* const IdentityPrefix = TEXT("YKKEY1:");
	// An identity file is one short line; anything much larger is not one.
	constexpr int64 MaxIdentityFileSize = 4096;
	// The names tried are .bad and then .bad.1 to .bad.99; when all exist, MoveAside gives up and
	// EnsureIdentity makes no new key.
	constexpr int32 MaxBadCopies = 100;

	// Missing and Malformed are kept apart because a missing file is simply created, while a
	// malformed one must first be moved out of the way.
	enum class EIdentityFile : uint8
	{
		Missing,
		Malformed,
		Valid,
	};

	// The seed of an identity file: "YKKEY1:" (any case) and 64 hexadecimal
	// digits (either case), surrounding white space ignored.
	EIdentityFile ReadIdentityFile(const FString& Path, uint8 OutSeed[YelkCrypto::KeySize])
	{
		IFileManager& Files = IFileManager::Get();
		if (!Files.FileExists(*Path))
		{
			return EIdentityFile::Missing;
		}
		FString Text;
		// The size is tested before loading, so an oversized file is not read into memory. A file
		// that exists but fails to load also counts as malformed and is therefore not overwritten.
		if (Files.FileSize(*Path) > MaxIdentityFileSize || !FFileHelper::LoadFileToString(Text, *Path))
		{
			return EIdentityFile::Malformed;
		}
		Text.TrimStartAndEndInline();
		TArray<uint8> Seed;
		if (!Text.StartsWith(IdentityPrefix, ESearchCase::IgnoreCase)
			|| !YelkCrypto::HexDecode(Text.RightChop(FCString::Strlen(IdentityPrefix)), Seed) || Seed.Num() != YelkCrypto::KeySize)
		{
			YelkCrypto::SecureWipe(Seed.GetData(), static_cast<uint64>(Seed.Num()));
			return EIdentityFile::Malformed;
		}
		for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
		{
			OutSeed[Index] = Seed[Index];
		}
		YelkCrypto::SecureWipe(Seed.GetData(), static_cast<uint64>(Seed.Num()));
		return EIdentityFile::Valid;
	}

	// A malformed identity file is kept as <name>.bad (or .bad.N), never lost:
	// it may be a damaged copy of a key the player still needs.
	FString MoveAside(const FString& Path)
	{
		IFileManager& Files = IFileManager::Get();
		for (int32 Copy = 0; Copy < MaxBadCopies; ++Copy)
		{
			const FString Target = Copy == 0 ? Path + TEXT(".bad") : FString::Printf(TEXT("%s.bad.%d"), *Path, Copy);
			if (!Files.FileExists(*Target))
			{
				// Replacing is switched off, so a file that appeared under this name since the
				// check is not overwritten. An empty result tells the caller that the original is
				// still in place.
				return Files.Move(*Target, *Path, false) ? Target : FString();
			}
		}
		return FString();
	}

	bool WriteIdentityFile(const FString& Path, const uint8 Seed[YelkCrypto::KeySize], FString& OutError)
	{
		// The same form ReadIdentityFile accepts; the line feed falls to its trimming. Line and
		// Bytes both hold the seed, so both are wiped whether or not the save worked.
		std::string Line = (FString(IdentityPrefix) + YelkCrypto::HexEncode(Seed, YelkCrypto::KeySize)).ToUtf8() + "\n";
		TArray<uint8> Bytes(reinterpret_cast<const uint8*>(Line.data()), static_cast<int32>(Line.size()));
		const bool bSaved = FYelkPrivateFile::SaveAtomically(Bytes, Path, OutError);
		YelkCrypto::SecureWipe(Bytes.GetData(), static_cast<uint64>(Bytes.Num()));
		YelkCrypto::SecureWipe(Line.data(), static_cast<uint64>(Line.size()));
		return bSaved;
	}
}

FString UYelkNetSubsystem::GetNetFolder()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet"));
}

FString UYelkNetSubsystem::GetIdentityKeyPath() const
{
	// YelkNetIdentity= names the file; only its last path component counts,
	// so the file always lies in the YelkNet folder.
	FString Name;
	if (YelkSwitchValue(TEXT("YelkNetIdentity="), Name))
	{
		// Trailing separators go first, or a name ending in one would have an empty last
		// component: "a/b.key/" becomes "a/b.key" and then "b.key".
		while (Name.EndsWith(TEXT("/")) || Name.EndsWith(TEXT("\\")))
		{
			Name.LeftChopInline(1);
		}
		int32 Slash = INDEX_NONE;
		int32 Backslash = INDEX_NONE;
		Name.FindLastChar(TEXT('/'), Slash);
		Name.FindLastChar(TEXT('\\'), Backslash);
		// Without a separator both positions are -1, so zero characters are chopped and the name
		// stays whole.
		Name.RightChopInline(FMath::Max(Slash, Backslash) + 1);
	}
	// These names would mean the folder itself or its parent, not a file in it.
	if (Name.IsEmpty() || Name == TEXT(".") || Name == TEXT(".."))
	{
		Name = DefaultIdentityName;
	}
	return FPaths::Combine(GetNetFolder(), Name);
}

bool UYelkNetSubsystem::EnsureIdentity()
{
	if (Client->bIdentityLoaded)
	{
		return true;
	}
	const FString Path = GetIdentityKeyPath();
	uint8 Seed[YelkCrypto::KeySize];
	const EIdentityFile Found = ReadIdentityFile(Path, Seed);
	if (Found == EIdentityFile::Valid)
	{
		// The key is a secret: the file stays readable by its owner only.
		if (!FYelkPrivateFile::IsOwnerOnly(Path) && FYelkPrivateFile::RestrictToOwner(Path))
		{
			AutoTestLog(TEXT("identita: práva souboru omezena na vlastníka"));
		}
	}
	else
	{
		if (Found == EIdentityFile::Malformed)
		{
			const FString Kept = MoveAside(Path);
			// Going on would write the new key over the damaged file, so the login goes without an
			// identity instead.
			if (Kept.IsEmpty())
			{
				UE_LOG(LogYelkNet, Warning, TEXT("identity file %s is unreadable and cannot be moved aside"), *Path);
				AutoTestLog(TEXT("identita: poškozený soubor nelze odložit, nová identita se nevytvoří: ") + Path);
				return false;
			}
			UE_LOG(LogYelkNet, Warning, TEXT("identity file %s is unreadable; kept as %s, a new identity is made"), *Path, *Kept);
			AutoTestLog(TEXT("identita: poškozený soubor odložen jako ") + Kept + TEXT(", vytvářím novou identitu"));
		}
		FString Error;
		// The file is written only if the random fill succeeded; when the fill itself fails, Error
		// is still empty in the messages below.
		if (!YelkCrypto::FillRandom(Seed, sizeof(Seed)) || !WriteIdentityFile(Path, Seed, Error))
		{
			YelkCrypto::SecureWipe(Seed, sizeof(Seed));
			UE_LOG(LogYelkNet, Warning, TEXT("cannot create identity file %s: %s"), *Path, *Error);
			AutoTestLog(TEXT("identitu nelze vytvořit: ") + Path + TEXT(" (") + Error + TEXT(")"));
			return false;
		}
	}
	for (int32 Index = 0; Index < YelkCrypto::KeySize; ++Index)
	{
		Client->IdentitySeed[Index] = Seed[Index];
	}
	YelkCrypto::SecureWipe(Seed, sizeof(Seed));
	YelkCrypto::Ed25519PublicFromSeed(Client->IdentitySeed, Client->IdentityPublicKey);
	// Set only once seed and public key are both in place, because the early return at the top
	// relies on this flag alone.
	Client->bIdentityLoaded = true;
	return true;
}
