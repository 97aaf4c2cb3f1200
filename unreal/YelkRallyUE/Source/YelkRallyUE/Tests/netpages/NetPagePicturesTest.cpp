// The online page as the menu shows it, at 1920 x 1080 and 1280 x 720: the
// connection view after a failed connection, the lobby browser and the lobby
// room with the chat column, from scripted states of the net subsystem.
// Checked as a person looks: the page's box centred on the screen, every
// text inside the widget that draws it, nothing beyond the screen, the
// chat lines inside the chat column; the pictures and their hashes are kept
// under render_out/.
#include "NetPageStates.h"
#include "../Common/YelkPageChecks.h"
#include "../Common/YelkProcessReset.h"
#include "../Common/YelkTestProject.h"

#include "Framework/Application/SlateApplication.h"
#include "Menu/YelkMenu.h"
#include "Net/YelkNetPage.h"
#include "Net/YelkNetStyle.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinSlateHarness.h"
#include "Widgets/Input/SEditableTextBox.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

class NetPagePicturesTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("netpages");
		YelkResetProcessForTests();
		Instance = YelkNetPageStates::MakeInstance();
	}

	void TearDown() override
	{
		Instance->Shutdown();
		Instance->MarkAsGarbage();
		CollectGarbage();
		YelkResetProcessForTests();
		TearDownProject();
	}

	UYelkNetSubsystem& Net() const { return *Instance->GetSubsystem<UYelkNetSubsystem>(); }

	// The rectangle of the page's panel: the painted box of the panel brush.
	static FSlateRect PanelRect(const FYelkSlateHarness& Harness)
	{
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Box && Element.Brush.TintColor.GetSpecifiedColor().Equals(GetNetStyle().PanelBrush.TintColor.GetSpecifiedColor(), 0.0001f)
				&& Element.Size.X > 1000.0)
			{
				return FSlateRect(Element.Position, Element.Position + Element.Size);
			}
		}
		return FSlateRect();
	}

	UGameInstance* Instance = nullptr;
};

TEST_F(NetPagePicturesTest, TheOnlinePageAndItsLobbyViewsFitBothScreens)
{
	struct FView
	{
		YelkNetPageStates::EState State;
		const char* Name;
		int32 Mode;
		// Texts a person must see in the view.
		TArray<FString> Shown;
	};
	const FView Views[] = {
		{ YelkNetPageStates::EState::Failed, "connect", 0,
			{ TEXT("DIRECT CONNECT"), TEXT("Server address"), TEXT("Connect"), TEXT("Cancel"), TEXT("PUBLIC SERVERS"), TEXT("Back") } },
		{ YelkNetPageStates::EState::Browser, "browser", 1,
			{ TEXT("LOBBIES"), TEXT("Sunday cup   \u00B7   3/8   \u00B7   waiting   \u00B7   TEST"), TEXT("Friends only [pw]   \u00B7   2/8   \u00B7   racing   \u00B7   TEST"),
				TEXT("Create"), TEXT("Disconnect"), TEXT("CHAT") } },
		{ YelkNetPageStates::EState::Room, "room", 2,
			{ TEXT("Sunday cup  \u00B7  results"), TEXT("Ana  (admin)  (you)"), TEXT("spectator"), TEXT("LAST RACE 4  (all finished)"), TEXT("Start race"),
				TEXT("Leave lobby"), TEXT("CHAT") } },
	};
	const std::pair<int32, int32> Sizes[] = { { 1920, 1080 }, { 1280, 720 } };
	for (const FView& View : Views)
	{
		YelkNetPageStates::Script(Net(), View.State);
		for (const auto& [SizeX, SizeY] : Sizes)
		{
			const std::string What = std::string(View.Name) + " at " + std::to_string(SizeX) + "x" + std::to_string(SizeY);
			TSharedRef<SYelkMenu> Menu = SNew(SYelkMenu, nullptr, EYelkMenuPage::Online, 0);
			FYelkSlateHarness Harness(Menu, SizeX, SizeY);
			// The build, its layout, the focus and the wrapped lines at
			// their arranged widths.
			Harness.Frames(4);
			YelkExpectTidyPage(Harness, What, { 10, true });
			for (const FString& Text : View.Shown)
			{
				EXPECT_FALSE(Harness.FindTexts(Text).IsEmpty()) << What << ": " << Text.ToUtf8();
			}
			const FSlateRect Panel = PanelRect(Harness);
			EXPECT_NEAR(Panel.Right - Panel.Left, 1080.0f, 0.5f) << What;
			EXPECT_NEAR(Panel.Bottom - Panel.Top, 640.0f, 0.5f) << What;
			EXPECT_NEAR((Panel.Left + Panel.Right) * 0.5f, SizeX * 0.5f, 1.0f) << What << ": centred";
			EXPECT_NEAR((Panel.Top + Panel.Bottom) * 0.5f, SizeY * 0.5f, 1.0f) << What;

			if (View.Mode > 0)
			{
				// The chat lines, marked by their kind, inside the chat column.
				const FString Lines[] = { TEXT("* Logged in to Yelk test server"), TEXT("[server] Marek: anyone up for a race on the test track?"),
					TEXT("[server] @Admin: the server restarts at midnight"), TEXT("! lobby is full") };
				for (const FString& Line : Lines)
				{
					const TArray<const FSlateDrawElement*> Found = Harness.FindTexts(Line);
					ASSERT_EQ(Found.Num(), 1) << What << ": " << Line.ToUtf8();
					EXPECT_GT(Found[0]->Position.X, (Panel.Left + Panel.Right) * 0.5f) << What << ": the chat is the right-hand column";
				}
			}
			// The primary button's label is white on its orange brush.
			const TArray<const FSlateDrawElement*> Primary = Harness.FindTexts(View.Mode == 0 ? TEXT("Connect") : (View.Mode == 1 ? TEXT("Create") : TEXT("Start race")));
			ASSERT_FALSE(Primary.IsEmpty());
			EXPECT_TRUE(Primary[0]->Tint.Equals(FLinearColor::White, 0.001f)) << What;
			YelkKeepPagePicture(Harness, "net_page_" + std::string(View.Name) + "_" + std::to_string(SizeY));
		}
	}
}

TEST_F(NetPagePicturesTest, TheFailedStatusIsRedAndThePasswordBoxShowsNoCharacters)
{
	YelkNetPageStates::Script(Net(), YelkNetPageStates::EState::Failed);
	TSharedRef<SYelkNetPage> Page = CreateNetPage(FSimpleDelegate());
	FYelkSlateHarness Harness(Page, 1280, 720);
	Harness.Frames(2);
	const TArray<const FSlateDrawElement*> Status = Harness.FindTexts(Net().StatusText);
	ASSERT_EQ(Status.Num(), 1);
	EXPECT_TRUE(Status[0]->Tint.Equals(GetNetStyle().ErrorColor, 0.001f));
	FSlateApplication::Get().SetKeyboardFocus(Page->ServerPasswordBox);
	Harness.TypeText(TEXT("hunter2"));
	Harness.Frame();
	EXPECT_EQ(Page->ServerPasswordBox->GetText().ToString(), TEXT("hunter2"));
	for (const FSlateDrawElement& Element : Harness.GetDrawElements())
	{
		EXPECT_EQ(Element.Text.Find(TEXT("hunter")), INDEX_NONE);
	}
	EXPECT_EQ(Harness.FindTexts(TEXT("\u2022\u2022\u2022\u2022\u2022\u2022\u2022")).Num(), 1);
	YelkKeepPagePicture(Harness, "net_page_password_720");
}
