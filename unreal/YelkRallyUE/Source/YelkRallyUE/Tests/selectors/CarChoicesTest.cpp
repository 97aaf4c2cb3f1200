// The car page's choices under the view: rating pips and their label, the
// wheel rows stepped by keys and clicked, looks of two cars saved together,
// the icons of the looks with the text fallback of a damaged one, and the
// car view without a preview.
#include "../menu/MenuFixture.h"

#include "Car/YelkWheelChoices.h"
#include "GameData/YelkCatalog.h"
#include "Logging/LogMacros.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkCarView.h"
#include "Widgets/SBoxPanel.h"

namespace
{
	// Returns INDEX_NONE when no car has the id. Callers that pass the result straight on, as the
	// save test does with SRNA, rely on the sample cars containing it.
	int32 IndexOfCar(const SYelkCarSelect& Page, const TCHAR* Id)
	{
		return Page.GetCars().IndexOfByPredicate([Id](const FYelkCarInfo& Car) { return Car.Id.Equals(Id, ESearchCase::IgnoreCase); });
	}
}

// Each row is checked once for its pips and twice for its label, because RatingLabel follows the
// language set just before the call.
TEST_F(MenuTest, RatingPipsFillInHalfStepsAndTheLabelDropsAWholeNumbersPoint)
{
	struct FCase
	{
		float Rating;
		// One entry per pip from left to right: 0 is empty, 0.5 half and 1 full.
		TArray<float> Fills;
		const TCHAR* English;
		const TCHAR* Czech;
	};
	// Fills round down to halves. 2.75 fills two pips and leaves 0.75 for the third, which shows
	// 0.5; 0.4 does not reach a half, so no pip lights although the label still says 0.4.
	const FCase Cases[] = {
		{ 2.75f, { 1.0f, 1.0f, 0.5f, 0.0f, 0.0f }, TEXT("2.75/5"), TEXT("2,75/5") },
		{ 4.0f, { 1.0f, 1.0f, 1.0f, 1.0f, 0.0f }, TEXT("4/5"), TEXT("4/5") },
		{ 3.5f, { 1.0f, 1.0f, 1.0f, 0.5f, 0.0f }, TEXT("3.5/5"), TEXT("3,5/5") },
		{ 0.4f, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, TEXT("0.4/5"), TEXT("0,4/5") },
		{ 5.0f, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, TEXT("5/5"), TEXT("5/5") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(RatingPipFills(Case.Rating), Case.Fills) << Case.Rating;
		FYelkLoc::SetLanguage(TEXT("en"));
		EXPECT_EQ(RatingLabel(Case.Rating), FString(Case.English)) << Case.Rating;
		FYelkLoc::SetLanguage(TEXT("cs"));
		EXPECT_EQ(RatingLabel(Case.Rating), FString(Case.Czech)) << Case.Rating;
	}
}

TEST_F(MenuTest, WheelKeysStepDesignsAndFinishesAndWrap)
{
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	// Indices 0, 1 and 2 are read below, so a smaller catalogue has to stop the test here.
	ASSERT_GE(Catalog.Designs.Num(), 3) << "the sample wheel data";
	ASSERT_GE(Catalog.Finishes.Num(), 2);
	const FString D0 = Catalog.Designs[0].Id;
	const FString D1 = Catalog.Designs[1].Id;
	const FString DLast = Catalog.Designs.Last().Id;
	const FString F0 = Catalog.Finishes[0].Id;
	const FString F1 = Catalog.Finishes[1].Id;
	// Set before Open, because the page starts on the car the settings name.
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	// The static cast does not check the widget's type, so the assertion after it only catches a
	// missing focus target. The page has to be the one that holds the focus.
	const TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	ASSERT_TRUE(Page->HasWheelLooks());
	// A fixed starting look, so that the first step back begins at index 0 whatever was stored for
	// the car.
	Page->SetWheelChoice(D0, F0);

	struct FStep
	{
		FKey Key;
		bool bShift;
		FString Design;
		FString Finish;
	};
	// The rows build on each other, each starting from the look the one before left. The design
	// index runs last, 0, 1, 1, 1, 2, 2 and the finish index 0, 0, 0, 1, 0, 0, 1, so a row can't
	// be moved or dropped without changing those after it.
	const FStep Steps[] = {
		{ FKey(TEXT("W")), true, DLast, F0 },  // back from the first design wraps to the last
		{ FKey(TEXT("W")), false, D0, F0 },
		{ FKey(TEXT("W")), false, D1, F0 },
		{ FKey(TEXT("F")), false, D1, F1 },
		{ FKey(TEXT("F")), true, D1, F0 },
		{ EKeys::Gamepad_FaceButton_Left, false, Catalog.Designs[2].Id, F0 },
		{ EKeys::Gamepad_FaceButton_Top, false, Catalog.Designs[2].Id, F1 },
	};
	for (const FStep& Step : Steps)
	{
		Press(Step.Key, Step.bShift);
		const FYelkWheelChoice Look = Page->GetPendingWheelChoice();
		EXPECT_EQ(Look.Design, Step.Design) << Step.Key.GetFName().ToString().ToUtf8() << (Step.bShift ? " with Shift" : "");
		EXPECT_EQ(Look.Finish, Step.Finish) << Step.Key.GetFName().ToString().ToUtf8() << (Step.bShift ? " with Shift" : "");
	}
	// Expects the state the last step left: the third design with the second finish.
	EXPECT_EQ(Page->GetWheelCaption(), FYelkLoc::Format(TEXT("carsel.wheels"), { FYelkLoc::Text(*(TEXT("carsel.wheel_") + Catalog.Designs[2].Id),
																					  *Catalog.Designs[2].Name),
											   FYelkLoc::Text(*(TEXT("carsel.finish_") + F1), *Catalog.Finishes[1].Name) }));

	// A finish the catalogue does not know: captioned raw, and a design step
	// starts the finishes over.
	Page->SetWheelChoice(D0, TEXT("zinc"));
	EXPECT_TRUE(Page->GetWheelCaption().Contains(TEXT("zinc"))) << Page->GetWheelCaption().ToUtf8();
	Press(FKey(TEXT("W")));
	EXPECT_EQ(Page->GetPendingWheelChoice(), (FYelkWheelChoice{ D1, F0 }));

	// The look already chosen, once more: nothing is rebuilt.
	auto FirstItem = [&Page]() {
		// The first card's identity stands for the whole row: a rebuilt row has new widgets, an
		// untouched one still has the same.
		TArray<TSharedRef<SWidget>> Items;
		Page->GetDesignRow()->GetChildWidgets(Items);
		return Items.IsEmpty() ? TSharedPtr<SWidget>() : TSharedPtr<SWidget>(Items[0]);
	};
	// Holding the old card keeps it alive, so a new card can't be given its address and pass for
	// it.
	const TSharedPtr<SWidget> Item = FirstItem();
	// The page is at D1 and F0 after the key press. The upper-case id must count as that same
	// look, not as a change.
	Page->SetWheelChoice(D1.ToUpper(), F0);
	EXPECT_EQ(FirstItem(), Item);
	// The design stays and only the finish changes, yet the design row must be built anew.
	Page->SetWheelChoice(D1, F1);
	EXPECT_NE(FirstItem(), Item);
}

TEST_F(MenuTest, LooksOfTwoCarsAreSavedOnConfirmAndDroppedOnCancel)
{
	const FYelkCatalog& Catalog = FYelkCatalog::Get();
	ASSERT_GE(Catalog.Designs.Num(), 2);
	// With just two designs, Last() and [1] are the same one, and then only the finish tells the
	// two looks apart.
	const FYelkWheelChoice ZubrLook{ Catalog.Designs.Last().Id, Catalog.Finishes.Last().Id };
	const FYelkWheelChoice SrnaLook{ Catalog.Designs[1].Id, Catalog.Finishes[0].Id };
	FYelkSettings::Get().CarId = TEXT("ZUBR");

	// Cancel keeps nothing.
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	Page->SetWheelChoice(ZubrLook.Design, ZubrLook.Finish);
	Press(EKeys::Escape);
	// This proves something only while ZUBR's look before the test differs from the last design
	// with the last finish.
	EXPECT_NE(GetWheelChoice(TEXT("ZUBR")), ZubrLook);

	SYelkMenu& Again = Open(EYelkMenuPage::CarSelect);
	Page = StaticCastSharedPtr<SYelkCarSelect>(Again.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	Page->SetWheelChoice(ZubrLook.Design, ZubrLook.Finish);
	// The car changes before the second look is set, since SetWheelChoice applies to the current
	// car. ZUBR's unsaved look has to survive the change for Confirm to write both.
	Page->SelectCar(IndexOfCar(*Page, TEXT("SRNA")));
	Page->SetWheelChoice(SrnaLook.Design, SrnaLook.Finish);
	Page->Confirm();
	EXPECT_EQ(GetWheelChoice(TEXT("ZUBR")), ZubrLook);
	EXPECT_EQ(GetWheelChoice(TEXT("SRNA")), SrnaLook);
	// The file is read directly, so the check doesn't depend on GetWheelChoice alone. Each entry
	// reads car=design:finish, and their order is left open.
	const std::string File = ReadFile(GetWheelChoicesPath());
	EXPECT_NE(File.find(("ZUBR=" + ZubrLook.Design + TEXT(":") + ZubrLook.Finish).ToUtf8()), std::string::npos) << File;
	EXPECT_NE(File.find(("SRNA=" + SrnaLook.Design + TEXT(":") + SrnaLook.Finish).ToUtf8()), std::string::npos) << File;
}

TEST_F(MenuTest, WheelIconsDecodeOnceAndADamagedOneShowsTheDesignsLetters)
{
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	ASSERT_GE(Catalog.Designs.Num(), 2);
	const FString Good = Catalog.Designs[0].Id;
	const FString Finish = Catalog.Finishes[0].Id;
	// A design of a long id whose icon is no Base64, and one without an icon.
	FYelkWheelDesign Broken;
	// Seven letters, so that the fallback's cut to four, "abcd", can be told from the whole id.
	Broken.Id = TEXT("abcdefg");
	Broken.Name = TEXT("Abcdefg");
	Catalog.Designs.Add(Broken);
	// Icons are keyed design:finish. This one exists for the first finish only, and '@' is outside
	// the Base64 alphabet.
	Catalog.Icons.Add(TEXT("abcdefg:") + Finish, TEXT("@@not base64@@"));
	FYelkWheelDesign Plain;
	Plain.Id = TEXT("xy");
	Catalog.Designs.Add(Plain);

	TArray<FString> Warnings;
	// Listening starts before the page opens, so that warnings from the first build of the rows
	// are counted too.
	const int32 Sink = FYelkLog::AddSink([&Warnings](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (Verbosity == ELogVerbosity::Warning)
		{
			Warnings.Add(Message);
		}
	});
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	Page->SetWheelChoice(Good, Finish);
	Harness->Frames(2);
	const FSlateBrush* Icon = Page->GetWheelIcon(Good, Finish);
	ASSERT_NE(Icon, nullptr) << "the sample icon decodes";
	EXPECT_NE(Icon->GetResourceObject(), nullptr);
	EXPECT_EQ(Icon->GetImageSize(), FVector2D(38.0, 38.0));
	EXPECT_EQ(Page->GetWheelIcon(Good.ToUpper(), Finish), Icon) << "one brush per look, without regard to case";
	// A damaged icon and an absent one both give null; only the damaged one is expected to log a
	// warning.
	EXPECT_EQ(Page->GetWheelIcon(TEXT("abcdefg"), Finish), nullptr);
	EXPECT_EQ(Page->GetWheelIcon(TEXT("xy"), Finish), nullptr);
	// Going to another finish and back makes the rows ask for the damaged icon again, which must
	// not log a second line.
	Page->SetWheelChoice(Good, Catalog.Finishes.Last().Id);
	Page->SetWheelChoice(Good, Finish);
	Harness->Frames(2);
	FYelkLog::RemoveSink(Sink);
	EXPECT_EQ(Warnings.FilterByPredicate([](const FString& Line) { return Line.Contains(TEXT("abcdefg")); }).Num(), 1)
		<< "one line for the damaged icon, however often the rows are built";
	EXPECT_EQ(Harness->FindTexts(TEXT("abcd")).Num(), 1) << "the damaged icon's first four letters";
	EXPECT_EQ(Harness->FindTexts(TEXT("xy")).Num(), 1) << "a short id whole";
	bool bIconDrawn = false;
	for (const FSlateDrawElement& Element : Harness->GetDrawElements())
	{
		// Matched by the resource the brush draws, not by the brush's address, which may differ in
		// the draw element.
		bIconDrawn |= Element.Kind == EYelkDrawElementKind::Box && Element.Brush.GetResourceObject() == Icon->GetResourceObject();
	}
	EXPECT_TRUE(bIconDrawn);
}

TEST_F(MenuTest, WithoutAWorldTheViewSaysThereIsNoPreviewAndADragOnlyTracksTheButton)
{
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	SYelkMenu& Shown = Open(EYelkMenuPage::CarSelect);
	const TSharedPtr<SYelkCarSelect> Page = StaticCastSharedPtr<SYelkCarSelect>(Shown.GetFocusTarget());
	ASSERT_TRUE(Page.IsValid());
	EXPECT_EQ(Page->GetPreview(), nullptr);
	const TSharedPtr<SYelkCarView> View = Page->GetCarView();
	ASSERT_TRUE(View.IsValid());
	EXPECT_FALSE(View->bHasModel);
	EXPECT_EQ(View->Caption, FYelkLoc::Text(TEXT("carsel.no_preview")));
	EXPECT_EQ(Harness->FindTexts(View->Caption).Num(), 1);
	// 14:9 inside the view's box, centred.
	const FSlateRect Box = Harness->GetRect(View);
	bool bFrame = false;
	for (const FSlateDrawElement& Element : Harness->GetDrawElements())
	{
		// 14:9 is about 1.556, so a box of 700 by 450 matches. The minimum height keeps out small
		// boxes whose ratio is close by chance, and the centre test those elsewhere on the page.
		if (Element.Kind == EYelkDrawElementKind::Box && Element.Size.Y > 10.0 &&
			FMath::Abs(Element.Size.X / Element.Size.Y - 14.0 / 9.0) < 0.01 && Box.ContainsPoint(Element.Position + Element.Size * 0.5))
		{
			bFrame = true;
			EXPECT_NEAR(Element.Position.X + Element.Size.X * 0.5, (Box.Left + Box.Right) * 0.5, 1.0);
			EXPECT_NEAR(Element.Position.Y + Element.Size.Y * 0.5, (Box.Top + Box.Bottom) * 0.5, 1.0);
		}
	}
	// Without this the centring checks would pass unnoticed if no box had matched.
	EXPECT_TRUE(bFrame);
	const FVector2D Middle((Box.Left + Box.Right) * 0.5, (Box.Top + Box.Bottom) * 0.5);
	Harness->MouseDown(Middle);
	EXPECT_TRUE(View->IsDragging());
	Harness->MouseMove(Middle + FVector2D(40.0, 10.0));
	Harness->MouseUp(Middle + FVector2D(40.0, 10.0));
	EXPECT_FALSE(View->IsDragging());
	// Pressing and releasing over the view must not count as a choice in the menu.
	EXPECT_FALSE(Shown.HasPendingAction());
}
