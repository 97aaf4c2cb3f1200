// Extraction of the packaged data root into a writable folder.
#include "YelkDataIndex.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace
{
	const TCHAR* const IndexName = TEXT("yelkdata.index");

	// An index larger than this is no index of ours; it is refused unread.
	constexpr int64 MaxIndexBytes = 64 * 1024 * 1024;
	constexpr int64 CopyChunkBytes = 1024 * 1024;

	bool LoadIndexText(const FString& Path, FString& OutText, bool& bOutTooLarge)
	{
		bOutTooLarge = false;
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size < 0)
		{
			return false;
		}
		if (Size > MaxIndexBytes)
		{
			bOutTooLarge = true;
			return false;
		}
		return FFileHelper::LoadFileToString(OutText, *Path);
	}

	FString Normalised(const FString& Dir)
	{
		FString Full = FPaths::ConvertRelativePathToFull(Dir);
		FPaths::NormalizeDirectoryName(Full);
		return Full;
	}

	// The target folder is deleted with everything in it, so it must be a
	// folder of our own: absolute, strictly inside the persistent download
	// folder, and apart from the source.
	bool CheckTargetDir(const FString& SourceDir, const FString& TargetDir, FString& OutReason)
	{
		if (TargetDir.IsEmpty() || FPaths::IsRelative(TargetDir))
		{
			OutReason = FString::Printf(TEXT("cílová složka \"%s\" není absolutní cesta"), *TargetDir);
			return false;
		}
		FString Collapsed = TargetDir;
		if (!FPaths::CollapseRelativeDirectories(Collapsed))
		{
			OutReason = FString::Printf(TEXT("cílová složka \"%s\" není platná cesta"), *TargetDir);
			return false;
		}
		const FString Target = Normalised(TargetDir);
		const FString Downloads = Normalised(FPaths::ProjectPersistentDownloadDir());
		const FString Source = Normalised(SourceDir);
		if (!FPaths::IsUnderDirectory(Target, Downloads) || FPaths::IsSamePath(Target, Downloads))
		{
			OutReason = FString::Printf(TEXT("cílová složka %s neleží uvnitř %s"), *Target, *Downloads);
			return false;
		}
		if (FPaths::IsUnderDirectory(Source, Target) || FPaths::IsUnderDirectory(Target, Source))
		{
			OutReason = FString::Printf(TEXT("cílová složka %s se překrývá se zdrojem %s"), *Target, *Source);
			return false;
		}
		return true;
	}

	// The full target path of an index entry, or "" when it would leave the
	// target folder (the index reader already refuses such paths; this holds
	// the line against anything it may have missed).
	FString TargetPathOf(const FString& TargetDir, const FString& RelativePath)
	{
		const FString Path = FPaths::ConvertRelativePathToFull(FPaths::Combine(TargetDir, RelativePath));
		const FString Target = Normalised(TargetDir);
		return (FPaths::IsUnderDirectory(Path, Target) && !FPaths::IsSamePath(Path, Target)) ? Path : FString();
	}

	enum class ECopyFailure
	{
		None,
		Read,
		Write,
		Size
	};

	// Streams the file in pieces; fails when the bytes copied differ from Size.
	ECopyFailure CopyFile(const FString& From, const FString& To, int64 Size, int64& OutCopied)
	{
		OutCopied = 0;
		TUniquePtr<FArchive> Reader(IFileManager::Get().CreateFileReader(*From));
		if (!Reader)
		{
			return ECopyFailure::Read;
		}
		TUniquePtr<FArchive> Writer(IFileManager::Get().CreateFileWriter(*To));
		if (!Writer)
		{
			return ECopyFailure::Write;
		}
		TArray<uint8> Buffer;
		Buffer.SetNum(static_cast<int32>(CopyChunkBytes));
		const int64 Available = Reader->TotalSize();
		while (OutCopied < Available)
		{
			const int64 Piece = Available - OutCopied < CopyChunkBytes ? Available - OutCopied : CopyChunkBytes;
			Reader->Serialize(Buffer.GetData(), Piece);
			if (Reader->IsError())
			{
				return ECopyFailure::Read;
			}
			Writer->Serialize(Buffer.GetData(), Piece);
			if (Writer->IsError())
			{
				return ECopyFailure::Write;
			}
			OutCopied += Piece;
		}
		if (!Writer->Close())
		{
			return ECopyFailure::Write;
		}
		return OutCopied == Size ? ECopyFailure::None : ECopyFailure::Size;
	}

	FString SizeReport(const FString& SourcePath, int64 Actual, int64 Listed)
	{
		return FString::Printf(TEXT("%s: velikost %lld, podle seznamu %lld"), *SourcePath, Actual, Listed);
	}
}

bool ExtractPackagedData(const FString& SourceDir, const FString& TargetDir, FString& Report)
{
	const double StartTime = FPlatformTime::Seconds();

	const FString SourceIndexPath = FPaths::Combine(SourceDir, IndexName);
	FString IndexText;
	bool bTooLarge = false;
	if (!LoadIndexText(SourceIndexPath, IndexText, bTooLarge))
	{
		Report = FString::Printf(bTooLarge ? TEXT("chybný seznam %s/%s") : TEXT("chybí seznam %s/%s"), *SourceDir, IndexName);
		return false;
	}
	TArray<FYelkDataIndexEntry> Entries;
	if (!ReadDataIndex(IndexText, Entries))
	{
		Report = FString::Printf(TEXT("chybný seznam %s/%s"), *SourceDir, IndexName);
		return false;
	}
	FString Reason;
	if (!CheckTargetDir(SourceDir, TargetDir, Reason))
	{
		Report = Reason;
		return false;
	}
	TArray<FString> TargetPaths;
	for (const FYelkDataIndexEntry& Entry : Entries)
	{
		const FString TargetPath = TargetPathOf(TargetDir, Entry.Path);
		if (TargetPath.IsEmpty())
		{
			Report = FString::Printf(TEXT("chybný seznam %s/%s"), *SourceDir, IndexName);
			return false;
		}
		TargetPaths.Add(TargetPath);
	}

	// Up to date: the same index (ASCII case ignored) and every file at its
	// listed size. Sizes only: the contents are not compared.
	FString TargetIndexText;
	bool bTargetTooLarge = false;
	if (LoadIndexText(FPaths::Combine(TargetDir, IndexName), TargetIndexText, bTargetTooLarge) &&
		TargetIndexText.Equals(IndexText, ESearchCase::IgnoreCase))
	{
		bool bAllPresent = true;
		for (int32 Index = 0; Index < Entries.Num() && bAllPresent; ++Index)
		{
			bAllPresent = IFileManager::Get().FileSize(*TargetPaths[Index]) == Entries[Index].Size;
		}
		if (bAllPresent)
		{
			Report = FString::Printf(TEXT("aktuální (%d souborů) v %s"), Entries.Num(), *TargetDir);
			return true;
		}
	}

	// Every source file must be there with its listed size before the old
	// copy is deleted.
	for (const FYelkDataIndexEntry& Entry : Entries)
	{
		const FString SourcePath = FPaths::Combine(SourceDir, Entry.Path);
		const int64 Actual = IFileManager::Get().FileSize(*SourcePath);
		if (Actual < 0)
		{
			Report = TEXT("nelze číst ") + SourcePath;
			return false;
		}
		if (Actual != Entry.Size)
		{
			Report = SizeReport(SourcePath, Actual, Entry.Size);
			return false;
		}
	}

	IFileManager::Get().DeleteDirectory(*TargetDir, false, true);
	if (IFileManager::Get().DirectoryExists(*TargetDir) || IFileManager::Get().FileExists(*TargetDir))
	{
		Report = TEXT("nelze smazat ") + TargetDir;
		return false;
	}

	int64 TotalBytes = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const FYelkDataIndexEntry& Entry = Entries[Index];
		const FString SourcePath = FPaths::Combine(SourceDir, Entry.Path);
		int64 Copied = 0;
		switch (CopyFile(SourcePath, TargetPaths[Index], Entry.Size, Copied))
		{
		case ECopyFailure::Read:
			Report = TEXT("nelze číst ") + SourcePath;
			return false;
		case ECopyFailure::Write:
			Report = TEXT("nelze zapsat ") + TargetPaths[Index];
			return false;
		case ECopyFailure::Size:
			Report = SizeReport(SourcePath, Copied, Entry.Size);
			return false;
		case ECopyFailure::None:
			break;
		}
		TotalBytes += Entry.Size;
	}

	// The index goes last: a target without it is never taken as up to date.
	const FString TargetIndexPath = FPaths::Combine(TargetDir, IndexName);
	if (!FFileHelper::SaveStringToFile(IndexText, *TargetIndexPath, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		Report = TEXT("nelze zapsat ") + TargetIndexPath;
		return false;
	}
	Report = FString::Printf(TEXT("rozbaleno %d souborů, %.1f MB za %.2f s do %s"), Entries.Num(),
		static_cast<double>(TotalBytes) * 0.000001, FPlatformTime::Seconds() - StartTime, *TargetDir);
	return true;
}
