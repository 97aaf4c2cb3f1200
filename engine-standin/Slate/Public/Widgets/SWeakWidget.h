// SWeakWidget: a holder that puts a widget owned elsewhere into a layout,
// such as the game viewport's layers.
//
// Stand-in: the content is held like a compound widget's child (the engine's
// holds it weakly); the owner removes the holder when it drops the content,
// so the difference is not seen by the game.
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SWeakWidget : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SWeakWidget) : _PossiblyNullContent(nullptr) {}
	SLATE_ARGUMENT(TSharedPtr<SWidget>, PossiblyNullContent)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		if (InArgs._PossiblyNullContent.IsValid())
		{
			ChildSlot[InArgs._PossiblyNullContent.ToSharedRef()];
		}
	}
};
