/*
 * Turns the .RPL files of two folders into rows, judges which of them can be played, and shows
 * them as a Slate page on top of the game viewport. One open list is tracked in file-level
 * variables, which ShowReplayList fills and CloseReplayList clears again. A key or click ends in
 * PlaySelected, which closes the page first and then calls OnPlay; the path reaches the flow actor
 * on a later ticker tick. The focus stack is pushed on opening and popped on closing with the same
 * key, the address of the container variable.
 */
#include "Replay/YelkReplayList.h"
#include "Replay/Testing/YelkReplayListForTests.h"

#include "Car/YelkOpponentCar.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Flow/YelkFlowActor.h"
#include "Flow/YelkRaceStart.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "Input/YelkFocusStack.h"
#include "Input/YelkPageKeys.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Loc/YelkLoc.h"
#include "Common/YelkTextFit.h"
#include "Misc/Paths.h"
#include "Common/YelkAutoTestLog.h"
#include "Replay/YelkReplayBar.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/YelkReplayStyle.h"
#include "Replay/YelkReplayToast.h"
#include "Settings/YelkSettingsServices.h"
#include "Styling/CoreStyle.h"
#include "Track/YelkMeshLibrary.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/SWeakWidget.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

namespace
{
	const TCHAR* const SavedLabel = TEXT("Saved/Replays");
	const TCHAR* const SuppliedLabel = TEXT("data/replays");
	constexpr int32 ReplayListZOrder = 160;

	// Doubles as the sign that a list is open, and its address is the key under which the list
	// sits on the focus stack.
	TSharedPtr<SWidget> GYelkReplayListContainer;
	// The container is an SWeakWidget and holds the list only weakly, so this is the reference
	// that keeps the list alive while it is open.
	TSharedPtr<SYelkReplayList> GYelkReplayListWidget;
	// Weak, so remembering the focus does not keep a page alive that is removed in the meantime.
	TWeakPtr<SWidget> GYelkReplayListPrevFocus;
	// Kept for CloseReplayListForLevelEnd, which is given no viewport by its caller.
	UGameViewportClient* GYelkReplayListViewport = nullptr;

	bool Exists(const FString& Path)
	{
		return FPaths::FileExists(Path);
	}

	// Needs a row whose header was read, since the file names are built from Track and Car. The
	// first missing file settles the answer.
	bool IsPlayable(const ReplayListEntry& Row)
	{
		const FString Repo = UYelkCoreLibrary::RepoDir();
		if (!Exists(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), TEXT("track_") + Row.Track + TEXT(".json"))))
		{
			return false;
		}
		// Either file is enough: a track known only by its start snapshot passes, and so does one
		// with only its .TRK.
		if (!Exists(FPaths::Combine(Repo, TEXT("data/tracks/") + Row.Track + TEXT(".TRK"))) &&
			!Exists(FPaths::Combine(Repo, TEXT("data/start/") + Row.Track + TEXT(".mem"))))
		{
			return false;
		}
		// The text is not shown; a mesh library that cannot be had just makes the row unplayable.
		FString Error;
		const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
		if (!Library.IsValid() || !Exists(FPaths::Combine(Library->Folder, TEXT("car_") + Row.Car + TEXT(".json"))))
		{
			return false;
		}
		// The race settings of the recording live in the .RPX: without it the
		// replay cannot be played back as it was driven.
		return Exists(GetRpxPath(Row.Path));
	}

	UGameViewportClient* ViewportFor(UObject* WorldContext)
	{
		// The headless engine has one game viewport, the engine's.
		return GEngine != nullptr ? GEngine->GameViewport : nullptr;
	}

	// Does the actual removal, in a fixed order: container off the viewport, focus entry popped,
	// widget handed to the ticker, focus given back. The list's own Close reaches it through
	// OnClose.
	void CloseReplayList(UGameViewportClient* Viewport)
	{
		if (GYelkReplayListContainer.IsValid())
		{
			if (Viewport != nullptr)
			{
				Viewport->RemoveViewportWidgetContent(GYelkReplayListContainer.ToSharedRef());
			}
			GYelkReplayListContainer.Reset();
		}
		// Resetting the pointer above does not change the variable's address, so this still
		// matches the entry pushed by ShowReplayList.
		FYelkFocusStack::Get().Pop(&GYelkReplayListContainer);
		// Closing usually runs inside the list's own key or click handler:
		// the widget is let go only on the next ticker tick.
		TSharedPtr<SYelkReplayList> Released = MoveTemp(GYelkReplayListWidget);
		GYelkReplayListWidget.Reset();
		GYelkReplayListViewport = nullptr;
		if (Released.IsValid())
		{
			// The lambda's copy becomes the owner that outlasts the running handler. It is mutable
			// so that Reset can work on the captured pointer, and returning false removes the
			// ticker after its single run.
			FTSTicker::GetCoreTicker().AddTicker(TEXT("YelkReplayListRelease"), 0.0f, [Released](float) mutable {
				Released.Reset();
				return false;
			});
		}
		if (FSlateApplication::IsInitialized())
		{
			// Pin gives null when the earlier widget is gone, and that null is then passed on as
			// the new focus.
			const TSharedPtr<SWidget> Previous = GYelkReplayListPrevFocus.Pin();
			FSlateApplication::Get().SetKeyboardFocus(Previous);
		}
		GYelkReplayListPrevFocus.Reset();
	}

	// The start waits for a ticker tick because the choice is made inside the list's own key or
	// click handler. The world is held weakly since it may be gone by then, and the path is copied
	// into the lambda.
	void StartReplayLater(const TWeakObjectPtr<UObject>& Context, const FString& Path)
	{
		FTSTicker::GetCoreTicker().AddTicker(TEXT("YelkReplayListStart"), 0.0f, [Context, Path](float) {
			UWorld* World = Context.IsValid() && GEngine != nullptr
								? GEngine->GetWorldFromContextObject(Context.Get(), EGetWorldErrorMode::ReturnNull)
								: nullptr;
			if (AYelkFlowActor* Flow = FindFlowActor(World))
			{
				Flow->StartReplay(Path);
			}
			else
			{
				SetReplayToast(TEXT("YelkReplay: bez toku hry (přímý test) – použij -YelkReplayFile="));
			}
			return false;
		});
	}

	TSharedRef<SWidget> Column(const FString& Text, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
	{
		return MakeReplayText(FText::FromString(Text), Size, Colour, Typeface);
	}

	// The panel's fixed width and what lies between it and a row's columns:
	// the panel's padding, the scroll box's bar strip and the row's padding.
	constexpr float PanelWidth = 860.0f;
	constexpr float PanelPadding = 16.0f;
	constexpr float ScrollBarStrip = 6.0f;
	constexpr float RowPadding = 10.0f;
	// 860 - 32 - 6 - 20 leaves 802 units for the columns of a row.
	constexpr float RowContentWidth = PanelWidth - 2.0f * PanelPadding - ScrollBarStrip - 2.0f * RowPadding;
	// Room left free at a column's right end, so neighbours never touch.
	constexpr float ColumnGap = 6.0f;

	// A row's column of the given share of the row: a long text (a stem like
	// YKREF_STAVBA_ZUBR_CHASSIS) is cut with an ellipsis inside its cell
	// rather than running into the next column. The text block has no
	// ellipsis of its own here, so the text is cut by the font's measure.
	TSharedRef<SWidget> Cell(const FString& Text, float Share, float Size, const FLinearColor& Colour, const TCHAR* Typeface)
	{
		// A share of 0.3 gives 240.6 - 6 = 234.6 units for the text.
		const float Width = Share * RowContentWidth - ColumnGap;
		return Column(FitTextToWidth(Text, FCoreStyle::GetDefaultFontStyle(Typeface, Size), Width), Size, Colour, Typeface);
	}
}

// Each .RPL found yields a row, so a damaged file stays visible in the list. A folder without such
// files gives an empty array.
TArray<ReplayListEntry> ScanReplayFolder(const FString& Folder, const FString& Label, bool bNewestFirst)
{
	TArray<ReplayListEntry> Rows;
	TArray<FString> Names;
	// The flags ask for files and not directories. The names come back without their folder, which
	// is why Row.Path puts it in front again.
	IFileManager::Get().FindFiles(Names, *(Folder + TEXT("/*.RPL")), true, false);
	for (const FString& Name : Names)
	{
		ReplayListEntry Row;
		Row.Path = Folder + TEXT("/") + Name;
		Row.Stem = FPaths::GetBaseFilename(Name);
		Row.Source = Label;
		Row.bDamaged = !UYelkSimulation::ReadReplayInfo(Row.Path, Row.Track, Row.Car, Row.bManual, Row.Opponent, Row.OppCar, Row.Frames);
		Row.TimeStamp = IFileManager::Get().GetTimeStamp(*Row.Path);
		// The damaged test must come first: IsPlayable relies on the track and car that only a
		// readable header supplies.
		Row.bPlayable = !Row.bDamaged && IsPlayable(Row);
		Rows.Add(MoveTemp(Row));
	}
	// Stable, so equal keys keep the listing's order.
	if (bNewestFirst)
	{
		Rows.StableSort([](const ReplayListEntry& A, const ReplayListEntry& B) { return A.TimeStamp > B.TimeStamp; });
	}
	else
	{
		Rows.StableSort([](const ReplayListEntry& A, const ReplayListEntry& B) { return A.Stem.Compare(B.Stem, ESearchCase::IgnoreCase) < 0; });
	}
	return Rows;
}

// The two sorted blocks are joined, not merged, so a saved replay stands before the supplied ones
// whatever its date.
TArray<ReplayListEntry> BuildReplayList()
{
	TArray<ReplayListEntry> Rows = ScanReplayFolder(GetSavedReplayFolder(), SavedLabel, true);
	Rows.Append(ScanReplayFolder(GetSuppliedReplayFolder(), SuppliedLabel, false));
	return Rows;
}

// A manual car with an opponent reads like "car (M)  ·  driver (opponent car)"; an Opponent of 0
// drops everything from the dot on.
FString ReplayCarText(const ReplayListEntry& Entry)
{
	FString Text = GetCarDisplayName(Entry.Car);
	if (Entry.bManual)
	{
		Text += TEXT(" (M)");
	}
	if (Entry.Opponent != 0)
	{
		Text += TEXT("  ·  ") + OpponentDriverName(Entry.Opponent) + TEXT(" (") + GetCarDisplayName(Entry.OppCar) + TEXT(")");
	}
	return Text;
}

// Takes one snapshot of the folders; files added later appear only when the list is opened again.
// The row handlers capture an index into Rows, so Rows must not be reordered or shortened
// afterwards.
void SYelkReplayList::Construct(const FArguments& InArgs)
{
	const FYelkReplayStyle& Style = GetReplayStyle();
	Rows = BuildReplayList();
	ScrollBox = SNew(SScrollBox);
	// The handlers live in child widgets that this list owns. A strong pointer in them would form
	// a cycle and the list would never be freed.
	const TWeakPtr<SYelkReplayList> Weak = StaticCastSharedRef<SYelkReplayList>(AsShared());
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		const ReplayListEntry& Row = Rows[Index];
		// Damaged is tested before unavailable because a damaged row has bPlayable false as well.
		// Supplied rows show their folder label, and only saved ones show the file time, in UTC as
		// stored.
		const FString Last = Row.bDamaged ? FYelkLoc::Text(TEXT("replay.list.damaged"))
						   : !Row.bPlayable ? FYelkLoc::Text(TEXT("replay.list.unavailable"))
						   : Row.Source.Equals(SuppliedLabel, ESearchCase::IgnoreCase) ? FString(SuppliedLabel)
																					   : Row.TimeStamp.ToString(TEXT("%Y-%m-%d %H:%M"));
		// The button takes no focus, so a click leaves the keyboard with the list. Each Cell must
		// be given the same share as its slot's FillWidth, or its text is cut for the wrong width;
		// the five shares add up to 1.
		const TSharedRef<SWidget> RowWidget = SNew(SButton)
			.ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")))
			.IsFocusable(false)
			.OnClicked_Lambda([Weak, Index]() {
				if (const TSharedPtr<SYelkReplayList> List = Weak.Pin())
				{
					List->Selected = Index;
					List->PlaySelected();
				}
				return FReply::Handled();
			})
			.OnHovered_Lambda([Weak, Index]() {
				if (const TSharedPtr<SYelkReplayList> List = Weak.Pin())
				{
					// Mouse and keys move the same Selected, so Accept plays the row last hovered
					// or stepped to.
					List->Selected = Index;
				}
			})[SNew(SBorder)
				.BorderImage_Lambda([Weak, Index, &Style]() -> const FSlateBrush* {
					// Evaluated whenever the brush is asked for, so changing Selected needs no
					// refresh of the rows. Style is captured by reference and has to outlive the
					// list.
					const TSharedPtr<SYelkReplayList> List = Weak.Pin();
					return List.IsValid() && List->Selected == Index ? &Style.RowSelected : &Style.Row;
				})
				.Padding(FMargin(RowPadding, 5.0f, RowPadding, 5.0f))
					[SNew(SHorizontalBox)
						+ SHorizontalBox::Slot().FillWidth(0.3f).VAlign(VAlign_Center)
							  [Cell(Row.Stem, 0.3f, 12.0f, Row.bPlayable ? FLinearColor::White : Style.Muted, TEXT("Bold"))]
						+ SHorizontalBox::Slot().FillWidth(0.13f).VAlign(VAlign_Center)[Cell(Row.Track, 0.13f, 11.0f, Style.Accent, TEXT("Bold"))]
						+ SHorizontalBox::Slot().FillWidth(0.33f).VAlign(VAlign_Center)[Cell(ReplayCarText(Row), 0.33f, 10.0f, Style.Text, TEXT("Regular"))]
						+ SHorizontalBox::Slot().FillWidth(0.09f).VAlign(VAlign_Center)
							  [Cell(FormatReplayTime(Row.Frames), 0.09f, 10.0f, Style.Text, TEXT("Regular"))]
						+ SHorizontalBox::Slot().FillWidth(0.15f).VAlign(VAlign_Center)[Cell(Last, 0.15f, 9.0f, Style.Muted, TEXT("Regular"))]]];
		ScrollBox->AddSlot().Padding(FMargin(0.0f, 1.0f, 0.0f, 1.0f))[RowWidget];
		// Added in the order of Rows, which lets ScrollToSelected use Selected as the index here
		// too.
		RowWidgets.Add(RowWidget);
	}
	if (Rows.IsEmpty())
	{
		ScrollBox->AddSlot().Padding(FMargin(10.0f))[Column(
			FYelkLoc::Format(TEXT("replay.list.empty"), { GetSavedReplayFolder() }), 11.0f, Style.Muted, TEXT("Regular"))];
	}
	// -1 fails the IsValidIndex tests in PlaySelected and ScrollToSelected, so an empty list needs
	// no special case there.
	Selected = Rows.IsEmpty() ? -1 : 0;

	// The scroll box has the only filling slot under a height cap of 620, so a long list scrolls
	// while the title and the cancel button stay in view.
	ChildSlot[SNew(SOverlay) + SOverlay::Slot()[SNew(SBorder).BorderImage(&Style.Dim)]
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(20.0f))
			  [SNew(SBox).WidthOverride(PanelWidth).MaxDesiredHeight(620.0f)
					  [SNew(SBorder).BorderImage(&Style.Panel).Padding(FMargin(PanelPadding))
							  [SNew(SVerticalBox)
								  + SVerticalBox::Slot().AutoHeight().Padding(FMargin(4.0f, 0.0f, 4.0f, 4.0f))
										[Column(FYelkLoc::Text(TEXT("replay.list.title")), 20.0f, Style.Title, TEXT("Black"))]
								  + SVerticalBox::Slot().AutoHeight().Padding(FMargin(4.0f, 0.0f, 4.0f, 10.0f))
										[Column(FYelkLoc::Format(TEXT("replay.list.where"), { FPaths::ConvertRelativePathToFull(GetSavedReplayFolder()) }),
											9.0f, Style.Muted, TEXT("Regular"))]
								  + SVerticalBox::Slot().FillHeight(1.0f)[ScrollBox.ToSharedRef()]
								  + SVerticalBox::Slot().AutoHeight().Padding(FMargin(4.0f, 10.0f, 4.0f, 0.0f))
										[SNew(SHorizontalBox)
											+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)
												  [Column(FYelkLoc::Text(TEXT("replay.list.hint")), 9.0f, Style.Muted, TEXT("Regular"))]
											+ SHorizontalBox::Slot().AutoWidth()[MakeReplayButton(
												Column(FYelkLoc::Text(TEXT("replay.list.cancel")), 12.0f, Style.Text, TEXT("Bold")), [Weak]() {
													if (const TSharedPtr<SYelkReplayList> List = Weak.Pin())
													{
														List->Close();
													}
												})]]]]]];
}

void SYelkReplayList::Close()
{
	// Moved out and cleared before the call, so a nested Close finds nothing to run.
	TFunction<void()> Callback = MoveTemp(OnClose);
	OnClose = nullptr;
	if (Callback)
	{
		Callback();
	}
}

// A row that cannot play leaves the list open with a toast, so another can be chosen; only a
// playable one closes it.
void SYelkReplayList::PlaySelected()
{
	if (!Rows.IsValidIndex(Selected))
	{
		return;
	}
	const ReplayListEntry& Row = Rows[Selected];
	if (Row.bDamaged)
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.list.damagedfile"), { Row.Stem }));
		return;
	}
	if (!Row.bPlayable)
	{
		SetReplayToast(FYelkLoc::Format(TEXT("replay.list.cannot"), { Row.Stem, Row.Track }));
		return;
	}
	// Both are copied before Close, because Row refers into this widget's Rows and Close gives up
	// the global reference to the widget.
	const FString Path = Row.Path;
	const TFunction<void(const FString&)> Play = OnPlay;
	Close();
	if (Play)
	{
		Play(Path);
	}
}

void SYelkReplayList::ScrollToSelected()
{
	if (ScrollBox.IsValid() && RowWidgets.IsValidIndex(Selected))
	{
		ScrollBox->ScrollDescendantIntoView(RowWidgets[Selected], true);
	}
}

FReply SYelkReplayList::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const EYelkPageCommand Command = GetPageCommand(InKeyEvent, EYelkPageKeys::ReplayList);
	const int32 Count = Rows.Num();
	if (Command == EYelkPageCommand::Back)
	{
		Close();
	}
	else if (Command == EYelkPageCommand::Up && Count > 0)
	{
		// Adding Count - 1 steps back without going below zero: with 5 rows, 3 becomes 2 and 0
		// becomes 4. The Count > 0 test above prevents a division by zero.
		Selected = (Selected + Count - 1) % Count;
		ScrollToSelected();
	}
	else if (Command == EYelkPageCommand::Down && Count > 0)
	{
		// Wraps at the end: with 5 rows, 4 becomes 0.
		Selected = (Selected + 1) % Count;
		ScrollToSelected();
	}
	else if (Command == EYelkPageCommand::Accept)
	{
		PlaySelected();
	}
	// Every key stops here: nothing reaches the game while the list is open.
	return FReply::Handled();
}

FReply SYelkReplayList::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Handled();
}

// Gives null as soon as CloseReplayList has taken the widget, even though the widget itself lives
// on until the ticker releases it.
TSharedPtr<SYelkReplayList> GetOpenReplayList()
{
	return GYelkReplayListWidget;
}

// Does nothing without a viewport or while a list is open. The callbacks are set before the list
// goes on screen and can receive input.
void ShowReplayList(UWorld* World)
{
	UGameViewportClient* Viewport = ViewportFor(World);
	if (Viewport == nullptr || GYelkReplayListContainer.IsValid())
	{
		return;
	}
	const TSharedRef<SYelkReplayList> List = SNew(SYelkReplayList);
	List->OnClose = [Viewport]() { CloseReplayList(Viewport); };
	const TWeakObjectPtr<UObject> Context = World;
	List->OnPlay = [Context](const FString& Path) { StartReplayLater(Context, Path); };
	if (FSlateApplication::IsInitialized())
	{
		// Has to be read before the list takes the focus below, or closing would try to return the
		// focus to the list itself.
		GYelkReplayListPrevFocus = FSlateApplication::Get().GetKeyboardFocusedWidget();
	}
	GYelkReplayListWidget = List;
	GYelkReplayListViewport = Viewport;
	GYelkReplayListContainer = SNew(SWeakWidget).PossiblyNullContent(List);
	// The list lies over the page it was opened from (the pause page, the
	// main menu) and owns the keyboard until it closes.
	FYelkFocusStack::Get().Push(&GYelkReplayListContainer, EYelkFocusKind::Overlay);
	Viewport->AddViewportWidgetContent(GYelkReplayListContainer.ToSharedRef(), ReplayListZOrder);
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(List);
	}
	AutoTestLog(FString::Printf(TEXT("replay: seznam replayů (%d)"), BuildReplayList().Num()));
}

// Bypasses the list's Close and its callback, using the viewport remembered at opening. With no
// open list nothing is touched, the keyboard focus included.
void CloseReplayListForLevelEnd()
{
	if (GYelkReplayListContainer.IsValid())
	{
		CloseReplayList(GYelkReplayListViewport);
	}
}

// Unlike CloseReplayList this leaves the viewport content and the focus alone and drops the widget
// at once instead of through the ticker.
void ResetReplayListForTests()
{
	FYelkFocusStack::Get().Pop(&GYelkReplayListContainer);
	GYelkReplayListContainer.Reset();
	GYelkReplayListWidget.Reset();
	GYelkReplayListPrevFocus.Reset();
	GYelkReplayListViewport = nullptr;
}
