// The controls page's widget tree: the title row, the binding table and the
// settings column side by side, the bottom row, and the capture panel.
#include "Pages/YelkControls.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"
#include "Pages/YelkBar.h"
#include "Pages/YelkControlsStyle.h"
#include "Loc/YelkLoc.h"

namespace
{
	// The text is fetched when a widget is built, so a label made with this keeps its wording
	// until the page is built again.
	FText Loc(const TCHAR* Key) { return FText::FromString(FYelkLoc::Text(Key)); }

	// Widths of the table's three key columns.
	constexpr float Key1Width = 120.0f;
	constexpr float Key2Width = 120.0f;
	constexpr float PadWidth = 180.0f;

	TSharedRef<SWidget> MakeText(const FText& Text, const FSlateFontInfo& Font, const FLinearColor& Color)
	{
		return SNew(STextBlock).Text(Text).Font(Font).ColorAndOpacity(Color);
	}

	TSharedRef<SWidget> MakeSectionHeading(const FText& Text)
	{
		const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
		return SNew(SBox).Padding(FMargin(4.0f, 10.0f, 0.0f, 4.0f))[MakeText(Text, Style.BoldFont, FYelkControlsStyle::Accent)];
	}

	TSharedRef<SWidget> MakeColumnHead(const TCHAR* Key)
	{
		const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
		return SNew(SBox).HAlign(HAlign_Center).VAlign(VAlign_Center)[MakeText(Loc(Key), Style.SmallFont, FYelkControlsStyle::DimColor)];
	}
}

// The title and bottom rows take only the height they need; the middle gets the rest, shared by
// table and settings at 0.58 to 0.42. The notice and the defaults caption are bound to getters, so
// they follow the model without a rebuild. The settings are wrapped in a scroll box here, while
// the table brings its own, because its column heads must not scroll.
TSharedRef<SWidget> SYelkControlsPage::BuildMainLayer()
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	// Title row, the two columns filling the height, and the bottom row.
	return SNew(SBorder)
		.BorderImage(&Style.Background)
		.Padding(FMargin(28.0f, 18.0f, 28.0f, 18.0f))
		[SNew(SVerticalBox)
			+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 0.0f, 0.0f, 10.0f)[SNew(SHorizontalBox)
				+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeText(Loc(TEXT("controls.title")), Style.TitleFont, FYelkControlsStyle::White)]
				+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(STextBlock)
					.Text(this, &SYelkControlsPage::GetNoticeText)
					.Font(Style.BodyFont)
					.ColorAndOpacity(FYelkControlsStyle::Accent)]]
			+ SVerticalBox::Slot().FillHeight(1.0f)[SNew(SHorizontalBox)
				+ SHorizontalBox::Slot().FillWidth(0.58f).Padding(0.0f, 0.0f, 6.0f, 0.0f)[SNew(SBorder)
					.BorderImage(&Style.Panel)
					.Padding(FMargin(8.0f, 6.0f, 8.0f, 6.0f))[BuildBindingTable()]]
				+ SHorizontalBox::Slot().FillWidth(0.42f).Padding(6.0f, 0.0f, 0.0f, 0.0f)[SNew(SBorder)
					.BorderImage(&Style.Panel)
					.Padding(FMargin(10.0f, 6.0f, 10.0f, 6.0f))[SNew(SScrollBox) + SScrollBox::Slot()[BuildSettingsColumn()]]]]
			+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 10.0f, 0.0f, 0.0f)[SNew(SHorizontalBox)
				+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[SNew(STextBlock)
					.Text(Loc(TEXT("controls.hint")))
					.Font(Style.SmallFont)
					.ColorAndOpacity(FYelkControlsStyle::DimColor)
					.AutoWrapText(true)]
				+ SHorizontalBox::Slot().AutoWidth().Padding(8.0f, 0.0f, 0.0f, 0.0f)[SNew(SButton)
					.ButtonStyle(&Style.Button)
					.HAlign(HAlign_Center)
					.VAlign(VAlign_Center)
					.OnClicked(this, &SYelkControlsPage::OnDefaultsClicked)[SNew(STextBlock)
						.Text(this, &SYelkControlsPage::GetDefaultsText)
						.Font(Style.BodyFont)
						.ColorAndOpacity(FYelkControlsStyle::TextColor)]]
				+ SHorizontalBox::Slot().AutoWidth().Padding(8.0f, 0.0f, 0.0f, 0.0f)[SNew(SButton)
					.ButtonStyle(&Style.AccentButton)
					.HAlign(HAlign_Center)
					.VAlign(VAlign_Center)
					.OnClicked(this, &SYelkControlsPage::OnBackClicked)[MakeText(Loc(TEXT("common.back")), Style.BoldFont, FYelkControlsStyle::White)]]]];
}

// Used for the column heads as well as for the rows, so both get the same widths. The label takes
// whatever width the three fixed columns leave.
TSharedRef<SWidget> SYelkControlsPage::MakeTableRow(const FString& Label, const TSharedRef<SWidget>& Key1, const TSharedRef<SWidget>& Key2,
	const TSharedRef<SWidget>& Pad)
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	// Each box is 4 narrower than its column because the slot adds 2 of padding on either side:
	// 116 + 4 gives the 120 of Key1Width.
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center).Padding(8.0f, 0.0f, 8.0f, 0.0f)[MakeText(FText::FromString(Label), Style.BodyFont,
			FYelkControlsStyle::TextColor)]
		+ SHorizontalBox::Slot().AutoWidth().Padding(2.0f, 1.0f, 2.0f, 1.0f)[SNew(SBox).WidthOverride(Key1Width - 4.0f)[Key1]]
		+ SHorizontalBox::Slot().AutoWidth().Padding(2.0f, 1.0f, 2.0f, 1.0f)[SNew(SBox).WidthOverride(Key2Width - 4.0f)[Key2]]
		+ SHorizontalBox::Slot().AutoWidth().Padding(2.0f, 1.0f, 2.0f, 1.0f)[SNew(SBox).WidthOverride(PadWidth - 4.0f)[Pad]];
}

// Makes the button of one binding and files it in Cells. Slots 0 and 1 are the two key columns, 2
// is the pad column, and with AxisSlot the Action argument is an axis index instead. Text and
// colour are asked for through the page, so a changed binding shows without touching the button.
TSharedRef<SWidget> SYelkControlsPage::MakeBindingCell(int32 Action, int32 Slot)
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SButton> Cell = SNew(SButton)
		.ButtonStyle(&Style.Button)
		.HAlign(HAlign_Center)
		.VAlign(VAlign_Center)
		.OnClicked(this, &SYelkControlsPage::StartCapture, Action, Slot)[SNew(STextBlock)
			.Text_Lambda([this, Action, Slot]() { return GetCellText(Action, Slot); })
			.ColorAndOpacity_Lambda([this, Action, Slot]() { return GetCellColor(Action, Slot); })
			.Font(Style.BodyFont)];
	// The first cell made, the pad cell of Throttle, is where the page's focus goes.
	if (!FirstCell.IsValid())
	{
		FirstCell = Cell;
	}
	// One integer key per cell: action 4 in slot 1 is 13, axis 2 is 1002. The two ranges stay
	// apart for up to 333 actions, whose highest key is 332 * 3 + 2 = 998.
	Cells.Add(Slot == FYelkBindingCapture::AxisSlot ? 1000 + Action : Action * 3 + Slot, Cell);
	return Cell;
}

// Collects the group keys first, then goes over all actions once per group, so the actions of a
// group stand together even when others lie between them in the enumeration. Cells register
// themselves as they are made, so the order of the calls matters too.
TSharedRef<SWidget> SYelkControlsPage::BuildBindingTable()
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SScrollBox> Table = SNew(SScrollBox);
	// The actions group by group, each under its heading, the groups in the
	// order of their first action (the camera's later actions join the
	// camera's group).
	TArray<FString> Groups;
	for (int32 Action = 0; Action < YelkNumActions; ++Action)
	{
		// AddUnique keeps the first position: keys A, B, A give A, B, and the third action is
		// later listed under A.
		Groups.AddUnique(FYelkInputConfig::GetActionInfo(static_cast<EYelkAction>(Action)).GroupKey);
	}
	for (const FString& GroupKey : Groups)
	{
		// The heading waits for the group's first action because GetGroupText takes an action, not
		// a group key.
		bool bHeading = false;
		for (int32 Action = 0; Action < YelkNumActions; ++Action)
		{
			const EYelkAction Id = static_cast<EYelkAction>(Action);
			if (GroupKey != FYelkInputConfig::GetActionInfo(Id).GroupKey)
			{
				continue;
			}
			if (!bHeading)
			{
				Table->AddSlot()[MakeSectionHeading(FText::FromString(FYelkInputConfig::GetGroupText(Id)))];
				bHeading = true;
			}
			// Cells are made pad first, so the pad cell of Throttle is the first one.
			const TSharedRef<SWidget> Pad = MakeBindingCell(Action, 2);
			// Made as separate statements because C++ leaves the order in which call arguments are
			// evaluated open; inside the MakeTableRow call any of the three could become
			// FirstCell.
			const TSharedRef<SWidget> Key2 = MakeBindingCell(Action, 1);
			const TSharedRef<SWidget> Key1 = MakeBindingCell(Action, 0);
			Table->AddSlot()[MakeTableRow(FYelkInputConfig::GetActionText(Id), Key1, Key2, Pad)];
		}
	}
	// The axes: invert in the second column, the axis cell in the pad column.
	Table->AddSlot()[MakeSectionHeading(Loc(TEXT("controls.axes")))];
	for (int32 Axis = 0; Axis < YelkNumAxes; ++Axis)
	{
		const TSharedRef<SWidget> Cell = MakeBindingCell(Axis, FYelkBindingCapture::AxisSlot);
		// The box reads AxisInvert back from the config, so a reset to defaults shows without
		// further work, and a click goes through the model, which writes the file.
		const TSharedRef<SWidget> Invert = SNew(SCheckBox)
			.IsChecked_Lambda([this, Axis]() { return Model.GetConfig().AxisInvert[Axis] ? ECheckBoxState::Checked : ECheckBoxState::Unchecked; })
			.OnCheckStateChanged_Lambda([this, Axis](ECheckBoxState State) { Model.OnCheckChanged(Model.GetConfig().AxisInvert[Axis], State == ECheckBoxState::Checked); })
			[MakeText(Loc(TEXT("controls.invert")), Style.SmallFont, FYelkControlsStyle::TextColor)];
		// The empty box holds the place of the first key column; without it the check box would
		// not line up under the second.
		Table->AddSlot()[MakeTableRow(FYelkInputConfig::GetAxisText(static_cast<EYelkAxis>(Axis)), SNew(SBox), Invert, Cell)];
	}
	// The heads stand outside the scroll box so that they stay visible while the rows move.
	return SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight().Padding(0.0f, 0.0f, 0.0f, 4.0f)[MakeTableRow(FYelkLoc::Text(TEXT("controls.col_action")),
			MakeColumnHead(TEXT("controls.col_key1")), MakeColumnHead(TEXT("controls.col_key2")), MakeColumnHead(TEXT("controls.col_pad")))]
		+ SVerticalBox::Slot().FillHeight(1.0f)[Table];
}

// One builder for every number setting: the pointer to member names the field, and the lambdas
// copy it. The slider shows what the config holds; a move goes to Model.OnSliderChanged with the
// slider's own Min and Max, which stores the clamped value and leaves the save for later. bCurve
// only chooses how the number is written.
TSharedRef<SWidget> SYelkControlsPage::MakeSliderRow(const TCHAR* LabelKey, float FYelkInputConfig::*Field, float Min, float Max, float Step, bool bCurve)
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SSlider> Slider = SNew(SSlider)
		.MinValue(Min)
		.MaxValue(Max)
		.StepSize(Step)
		.MouseUsesStep(true)
		.SliderBarColor(FLinearColor(0.3f, 0.3f, 0.34f, 1.0f))
		.SliderHandleColor(FYelkControlsStyle::Accent)
		.Value_Lambda([this, Field]() { return Model.GetConfig().*Field; })
		.OnValueChanged_Lambda([this, Field, Min, Max](float Value) { Model.OnSliderChanged(Model.GetConfig().*Field, Value, Min, Max); });
	// Filed under its label key so that the control can be found again; each row therefore needs a
	// label key of its own.
	SettingControls.Add(LabelKey, Slider);
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).MinDesiredWidth(150.0f)[MakeText(Loc(LabelKey), Style.BodyFont,
			FYelkControlsStyle::TextColor)]]
		+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center).Padding(6.0f, 0.0f, 6.0f, 0.0f)[Slider]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).MinDesiredWidth(52.0f)[SNew(STextBlock)
			.Text_Lambda([this, Field, bCurve]() {
				// Read from the config, so the text shows the clamped value: 0.3 reads 30 %, and
				// with bCurve 1.5 reads x^1.5.
				const float Value = Model.GetConfig().*Field;
				return FText::FromString(bCurve ? FYelkControlsModel::FormatCurve(Value) : FYelkControlsModel::FormatPercent(Value));
			})
			.Justification(ETextJustify::Right)
			.Font(Style.BodyFont)
			.ColorAndOpacity(FYelkControlsStyle::TextColor)]];
}

// The label is the check box's content, so a click on the words toggles it too. The state is read
// from the field, and a change goes through Model.OnCheckChanged, which saves at once, unlike a
// slider.
TSharedRef<SWidget> SYelkControlsPage::MakeCheckRow(const TCHAR* LabelKey, bool FYelkInputConfig::*Field)
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SCheckBox> Check = SNew(SCheckBox)
		.IsChecked_Lambda([this, Field]() { return Model.GetConfig().*Field ? ECheckBoxState::Checked : ECheckBoxState::Unchecked; })
		.OnCheckStateChanged_Lambda([this, Field](ECheckBoxState State) { Model.OnCheckChanged(Model.GetConfig().*Field, State == ECheckBoxState::Checked); })
		[SNew(SBox).Padding(FMargin(6.0f, 0.0f, 0.0f, 0.0f))[MakeText(Loc(LabelKey), Style.BodyFont, FYelkControlsStyle::TextColor)]];
	SettingControls.Add(LabelKey, Check);
	return Check;
}

// A read-only row: the bar asks for a field of the page's Preview whenever it needs the value, so
// the page only has to keep Preview current. Of the four bars, steering alone is centred.
TSharedRef<SWidget> SYelkControlsPage::MakeBarRow(const TCHAR* LabelKey, float FYelkInputPreview::*Field, bool bCentered)
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SYelkBar> Bar = SNew(SYelkBar).bCentered(bCentered).Value_Lambda([this, Field]() { return Preview.*Field; });
	SettingControls.Add(LabelKey, Bar);
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBox).MinDesiredWidth(150.0f)[MakeText(Loc(LabelKey), Style.BodyFont,
			FYelkControlsStyle::TextColor)]]
		+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center).Padding(6.0f, 3.0f, 6.0f, 3.0f)[SNew(SBox).HeightOverride(10.0f)[Bar]];
}

// A button rather than a check box because the setting has three states, automatic, on and off.
// The caption is bound, so it names the new mode after a click moves the cycle on.
TSharedRef<SWidget> SYelkControlsPage::MakeTouchRow()
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	TSharedRef<SButton> Button = SNew(SButton)
		.ButtonStyle(&Style.Button)
		.HAlign(HAlign_Center)
		.VAlign(VAlign_Center)
		.OnClicked(this, &SYelkControlsPage::OnTouchModeClicked)[SNew(STextBlock)
			.Text(this, &SYelkControlsPage::GetTouchModeText)
			.Font(Style.BodyFont)
			.ColorAndOpacity(FYelkControlsStyle::TextColor)];
	SettingControls.Add(TEXT("controls.touch_onscreen"), Button);
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[MakeText(Loc(TEXT("controls.touch_onscreen")), Style.BodyFont,
			FYelkControlsStyle::TextColor)]
		+ SHorizontalBox::Slot().AutoWidth()[SNew(SBox).MinDesiredWidth(200.0f)[Button]];
}

// The limits given here serve both as the slider's range and as the clamp. Sensitivity from 0.5 to
// 2.0 reads 50 % to 200 %, and the curve starts at 1.0, where FormatCurve gives the linear text. A
// new setting needs a row with its field and a label key.
TSharedRef<SWidget> SYelkControlsPage::BuildSettingsColumn()
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	const FMargin Row(0.0f, 3.0f, 0.0f, 3.0f);
	return SNew(SVerticalBox)
		+ SVerticalBox::Slot().AutoHeight()[MakeSectionHeading(Loc(TEXT("controls.gamepad")))]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[SNew(STextBlock)
			.Text(this, &SYelkControlsPage::GetPadStatusText)
			.ColorAndOpacity(this, &SYelkControlsPage::GetPadStatusColor)
			.Font(Style.SmallFont)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeCheckRow(TEXT("controls.pad_use"), &FYelkInputConfig::PadOn)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeSliderRow(TEXT("controls.dead_zone"), &FYelkInputConfig::DeadZone, 0.0f, 0.3f, 0.01f, false)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeSliderRow(TEXT("controls.sensitivity"), &FYelkInputConfig::Sensitivity, 0.5f, 2.0f, 0.05f, false)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeSliderRow(TEXT("controls.curve"), &FYelkInputConfig::Curve, 1.0f, 3.0f, 0.1f, true)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeCheckRow(TEXT("controls.smooth_steer"), &FYelkInputConfig::SmoothSteer)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeCheckRow(TEXT("controls.pulse_pedals"), &FYelkInputConfig::PulsePedals)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeCheckRow(TEXT("controls.vibration"), &FYelkInputConfig::Vibration)]
		+ SVerticalBox::Slot().AutoHeight()[MakeSectionHeading(Loc(TEXT("controls.preview")))]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeBarRow(TEXT("controls.bar_steer"), &FYelkInputPreview::Steer, true)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeBarRow(TEXT("controls.bar_throttle"), &FYelkInputPreview::Throttle, false)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeBarRow(TEXT("controls.bar_brake"), &FYelkInputPreview::Brake, false)]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeBarRow(TEXT("controls.bar_handbrake"), &FYelkInputPreview::Handbrake, false)]
		+ SVerticalBox::Slot().AutoHeight()[MakeSectionHeading(Loc(TEXT("controls.touch")))]
		+ SVerticalBox::Slot().AutoHeight().Padding(Row)[MakeTouchRow()];
}

// The panel is built once and then shown or hidden by GetCaptureVisibility; the prompt, the help
// line and its colour come from getters as well. It has to be laid over the main layer, since the
// dimming only covers what is drawn before it.
TSharedRef<SWidget> SYelkControlsPage::BuildCapturePanel()
{
	const FYelkControlsStyle& Style = FYelkControlsStyle::Get();
	// Turns a page method returning nothing into a click handler. Style is captured by reference
	// because MakePanelButton runs only within this function; the inner lambda outlives it and so
	// copies just this and the method pointer.
	auto MakePanelButton = [this, &Style](const TCHAR* Key, void (SYelkControlsPage::*Action)()) {
		return SNew(SButton)
			.ButtonStyle(&Style.Button)
			.HAlign(HAlign_Center)
			.OnClicked_Lambda([this, Action]() {
				(this->*Action)();
				// Handled ends the click here, so it does not bubble up to the page behind the
				// button.
				return FReply::Handled();
			})[MakeText(Loc(Key), Style.BodyFont, FYelkControlsStyle::TextColor)];
	};
	// A full-size dimming border blocks the page beneath while it shows.
	return SNew(SBorder)
		.Visibility(this, &SYelkControlsPage::GetCaptureVisibility)
		.BorderImage(&Style.Dim)
		.HAlign(HAlign_Center)
		.VAlign(VAlign_Center)
		[SNew(SBorder)
			.BorderImage(&Style.Panel)
			.Padding(FMargin(28.0f, 20.0f, 28.0f, 20.0f))
			[SNew(SVerticalBox)
				+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[SNew(STextBlock)
					.Text(this, &SYelkControlsPage::GetPromptText)
					.Font(Style.TitleFont)
					.ColorAndOpacity(FYelkControlsStyle::White)]
				+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 8.0f, 0.0f, 14.0f)[SNew(STextBlock)
					.Text(this, &SYelkControlsPage::GetHelpText)
					.ColorAndOpacity(this, &SYelkControlsPage::GetHelpColor)
					.Font(Style.BodyFont)]
				+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[SNew(SHorizontalBox)
					+ SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, 8.0f, 0.0f)[MakePanelButton(TEXT("controls.clear"), &SYelkControlsPage::ClearCaptured)]
					+ SHorizontalBox::Slot().AutoWidth()[MakePanelButton(TEXT("common.cancel"), &SYelkControlsPage::EndCapture)]]]];
}
