// The person's injected input reaching the user-interface layer as a
// platform delivers it: a press once (a held key does not press again), its
// release, analog axes only when they change and game-pad ones only while a
// pad is attached, and a finger as touch events at its place.
#include "SlateTestWidgets.h"

#include "Standin/StandinInput.h"
#include "Standin/StandinSlateFrame.h"

TEST_F(SlateTest, InjectedKeysAxesAndFingersArriveAsEvents)
{
	TSharedPtr<STestBlock> Block;
	TSharedRef<SOverlay> Root = SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Block, STestBlock).Focusable(true)];
	FYelkSlateHarness Harness(Root, 200, 100);
	Harness.Frame();
	FSlateApplication::Get().SetKeyboardFocus(Block);
	auto Frame = []() {
		YelkRouteStandinInputToSlate();
		FYelkStandinInput::EndFrame();
	};

	FYelkStandinInput::PressKey(EKeys::A);
	Frame();
	Frame();
	FYelkStandinInput::ReleaseKey(EKeys::A);
	Frame();
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("preview:A"), TEXT("key:A"), TEXT("keyup:A") }));

	Block->Events.Reset();
	FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, 0.5f);
	Frame();
	EXPECT_TRUE(Block->Events.IsEmpty()) << "no game pad, no pad axis";
	FYelkStandinInput::SetGamepadAttached(true);
	Frame();
	Frame();
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("analog:Gamepad_LeftX=0.50") })) << "once, when it changes";

	Block->Events.Reset();
	FYelkStandinInput::TouchDown(0, FVector2D(20.0, 20.0));
	Frame();
	FYelkStandinInput::TouchMove(0, FVector2D(30.0, 20.0));
	Frame();
	FYelkStandinInput::TouchUp(0);
	Frame();
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("touchdown"), TEXT("move"), TEXT("up") })) << "no key events for the finger";
}
