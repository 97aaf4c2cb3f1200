/*
 * Remembers a wheel design and finish for each car in one process-wide map, filled from an ini
 * file on first use and written back whole when a choice changes. A lookup starts from the
 * catalogue's default, lets the stored choice and then the command line replace it, and checks the
 * result against the catalogue. Car ids are upper-cased on reading, lookup and saving, so their
 * case does not matter. Forgetting the map makes the next access read the file again.
 */
#include "Car/YelkWheelChoices.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "GameData/YelkCatalog.h"
#include "Settings/YelkIniText.h"

#include <algorithm>

namespace
{
	struct FSavedLooks
	{
		TMap<FString, FYelkWheelChoice> ByCar;
		bool bLoaded = false;
	};

	FSavedLooks& Saved()
	{
		// The second static exists for its side effect: the comma expression registers the forget
		// callback once, on the first call.
		static FSavedLooks Looks;
		// The looks are read again with a fresh catalogue.
		static const bool bForgotWithCatalog = (FYelkCatalog::ForgetWithCatalog(&ForgetWheelChoices), true);
		(void)bForgotWithCatalog;
		return Looks;
	}

	// "design:finish" split at its first ":"; false without one.
	bool SplitLook(const FString& Text, FYelkWheelChoice& Out)
	{
		FString Design, Finish;
		if (!Text.Split(TEXT(":"), &Design, &Finish))
		{
			return false;
		}
		Out = FYelkWheelChoice{ Design, Finish };
		return true;
	}

	// An unreadable file leaves the map as it is, so the defaults apply. Section names are
	// ignored, and a repeated car keeps its last valid line.
	void ReadFile(TMap<FString, FYelkWheelChoice>& Out)
	{
		FString Text;
		if (!YelkReadTextFile(GetWheelChoicesPath(), Text, YelkMaxIniBytes))
		{
			return;
		}
		TArray<FString> Lines;
		Text.ParseIntoArrayLines(Lines, true);
		for (const FString& Line : Lines)
		{
			FString Key, Value;
			if (Line.StartsWith(TEXT(";")) || Line.StartsWith(TEXT("[")) || !Line.Split(TEXT("="), &Key, &Value))
			{
				continue;
			}
			FYelkWheelChoice Choice;
			if (SplitLook(Value.TrimStartAndEnd(), Choice))
			{
				Out.Add(Key.TrimStartAndEnd().ToUpper(), Choice);
			}
		}
	}

	std::string BuildFile(const TMap<FString, FYelkWheelChoice>& Looks)
	{
		TArray<FString> Cars;
		Looks.GetKeys(Cars);
		// Sorting makes the text independent of the map's order, so equal choices give an equal
		// file.
		std::stable_sort(Cars.begin(), Cars.end(), [](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
		FString Text = TEXT("; Yelk Rally UE – zvolená kola aut (výběr auta; jen vzhled). <AUTO>=<design>:<povrch>\r\n[YelkWheels]\r\n");
		for (const FString& Car : Cars)
		{
			const FYelkWheelChoice& Look = Looks.FindChecked(Car);
			Text += FString::Printf(TEXT("%s=%s:%s\r\n"), *Car, *Look.Design, *Look.Finish);
		}
		return Text.ToUtf8();
	}
}

FString GetWheelChoicesPath()
{
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config"), TEXT("YelkWheels.ini")));
}

const TMap<FString, FYelkWheelChoice>& LoadWheelChoices()
{
	FSavedLooks& Looks = Saved();
	if (!Looks.bLoaded)
	{
		// Set before reading, so a missing file is not tried again on every lookup.
		Looks.bLoaded = true;
		ReadFile(Looks.ByCar);
	}
	return Looks.ByCar;
}

void ForgetWheelChoices()
{
	Saved() = FSavedLooks();
}

FYelkWheelChoice GetWheelChoice(const FString& CarId)
{
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	const FYelkWheelChoice Default = Catalog.GetDefaultWheelChoice(CarId);
	FYelkWheelChoice Choice = Default;
	if (const FYelkWheelChoice* Stored = LoadWheelChoices().Find(CarId.ToUpper()))
	{
		Choice = *Stored;
	}
	FString Override;
	FYelkWheelChoice Forced;
	if (FParse::Value(FCommandLine::Get(), TEXT("YelkWheels="), Override) && SplitLook(Override, Forced))
	{
		Choice = Forced;
	}
	// Checked only when the catalogue knows its looks.
	if (!Catalog.Designs.IsEmpty() && (Catalog.FindDesign(Choice.Design) == nullptr || Catalog.FindFinish(Choice.Finish) == nullptr))
	{
		return Default;
	}
	return Choice;
}

bool SaveWheelChoices(const FString& CarId, const FYelkWheelChoice& Choice)
{
	const FString Key = CarId.ToUpper();
	// Loads the other cars' choices first; the file is rebuilt from the map alone and would lose
	// them otherwise.
	LoadWheelChoices();
	TMap<FString, FYelkWheelChoice>& Looks = Saved().ByCar;
	const FYelkWheelChoice* Stored = Looks.Find(Key);
	// Copied before the Add below, which may move the map's entries. Picking the default for a car
	// with no entry counts as no change and writes nothing.
	const FYelkWheelChoice Current = Stored ? *Stored : FYelkCatalog::Get().GetDefaultWheelChoice(CarId);
	if (Choice == Current)
	{
		return false;
	}
	Looks.Add(Key, Choice);
	return YelkWriteFileAtomic(GetWheelChoicesPath(), BuildFile(Looks), TEXT("Wheel looks"));
}
