#include "Pages/YelkBindingCapture.h"

#include "Input/YelkPageKeys.h"
#include "Loc/YelkLoc.h"

namespace
{
	bool IsPedal(int32 Action)
	{
		return Action == static_cast<int32>(EYelkAction::Throttle) || Action == static_cast<int32>(EYelkAction::Brake);
	}

	bool IsKeyboardSlot(int32 Slot) { return Slot == 0 || Slot == 1; }
}

void FYelkBindingCapture::Start(int32 Action, int32 Slot)
{
	CaptureAction = Action;
	CaptureSlot = Slot;
	PendingConflictKey = FKey();
	CaptureMessage.Empty();
}

void FYelkBindingCapture::HandleKey(const FKey& InKey)
{
	if (!IsCapturing())
	{
		return;
	}
	const int32 Slot = CaptureSlot;

	// Cancel: Escape everywhere, so it can never be captured; game-pad B only
	// where it could not be bound anyway.
	const EYelkCaptureKey Kind = ClassifyCaptureKey(InKey, IsKeyboardSlot(Slot));
	if (Kind == EYelkCaptureKey::Cancel)
	{
		End();
		return;
	}
	// Clear: game-pad Y for the keyboard slots, Delete and BackSpace for the
	// pad and axis slots, each where the key itself is of the wrong kind.
	if (Kind == EYelkCaptureKey::Clear)
	{
		Clear();
		return;
	}
	// An axis is bound only by moving it.
	if (Slot == AxisSlot)
	{
		CaptureMessage = FYelkLoc::Text(TEXT("controls.cap_axis"));
		return;
	}
	const FKey Key = (Slot == 2 && IsPedal(CaptureAction)) ? GetPedalTriggerAxis(InKey) : InKey;
	if (FYelkInputConfig::CanBindKey(Key, Slot))
	{
		Commit(CaptureAction, Key);
		return;
	}
	CaptureMessage = FYelkLoc::Text(IsKeyboardSlot(Slot) ? TEXT("controls.cap_need_key") : TEXT("controls.cap_need_pad"));
}

void FYelkBindingCapture::HandleAnalog(const FKey& Key, float Value)
{
	if (!IsCapturing() || !(FMath::Abs(Value) > AnalogThreshold))
	{
		return;
	}
	if (CaptureSlot == AxisSlot)
	{
		// No conflict test: the camera and steering axes may share a stick.
		Model.GetConfig().AxisKeys[CaptureAction] = Key;
		Model.SaveNow();
		End();
		return;
	}
	if (CaptureSlot == 2 && IsPedal(CaptureAction))
	{
		Commit(CaptureAction, Key);
	}
}

void FYelkBindingCapture::Commit(int32 Action, const FKey& Key)
{
	const EYelkAction Own = static_cast<EYelkAction>(Action);

	// Find the other holder: own slots are no conflict.
	int32 OtherSlot = 0;
	const EYelkAction Other = Model.GetConfig().FindActionForKey(Key, Own, OtherSlot);

	// Warn first: the same key pressed again confirms the take-over.
	if (Other != EYelkAction::None && Key != PendingConflictKey)
	{
		PendingConflictKey = Key;
		CaptureMessage = FYelkLoc::Format(TEXT("controls.cap_conflict"), { GetKeyDisplayName(Key), FString(FYelkInputConfig::GetActionText(Other)) });
		return;
	}

	// Bind, stealing the key from its holder.
	EYelkAction Stolen = EYelkAction::None;
	if (Model.GetConfig().BindKey(Own, CaptureSlot, Key, true, Stolen))
	{
		if (Other != EYelkAction::None)
		{
			Model.Notice = FYelkLoc::Format(TEXT("controls.cap_taken"), { GetKeyDisplayName(Key), FString(FYelkInputConfig::GetActionText(Other)) });
			Model.NoticeTime = TakenNoticeSeconds;
		}
		Model.SaveNow();
	}

	// A failed bind ends the capture silently as well.
	End();
}

void FYelkBindingCapture::Clear()
{
	if (!IsCapturing())
	{
		return;
	}
	if (CaptureSlot == AxisSlot)
	{
		Model.GetConfig().AxisKeys[CaptureAction] = FKey();
	}
	else
	{
		Model.GetConfig().Bindings[CaptureAction].Slot(CaptureSlot) = FKey();
	}
	Model.SaveNow();
	End();
}

bool FYelkBindingCapture::End()
{
	const bool bWasCapturing = IsCapturing();
	CaptureAction = -1;
	PendingConflictKey = FKey();
	CaptureMessage.Empty();
	return bWasCapturing;
}

FString FYelkBindingCapture::GetPromptText() const
{
	if (!IsCapturing())
	{
		return FString();
	}
	if (CaptureSlot == AxisSlot)
	{
		return FYelkLoc::Format(TEXT("controls.cap_prompt_axis"), { FString(FYelkInputConfig::GetAxisText(static_cast<EYelkAxis>(CaptureAction))) });
	}
	const FString ActionText(FYelkInputConfig::GetActionText(static_cast<EYelkAction>(CaptureAction)));
	return FYelkLoc::Format(CaptureSlot == 2 ? TEXT("controls.cap_prompt_pad") : TEXT("controls.cap_prompt_key"), { ActionText });
}

FString FYelkBindingCapture::GetHelpText() const
{
	if (!CaptureMessage.IsEmpty())
	{
		return CaptureMessage;
	}
	return FYelkLoc::Text(IsKeyboardSlot(CaptureSlot) ? TEXT("controls.cap_help_key") : TEXT("controls.cap_help_pad"));
}
