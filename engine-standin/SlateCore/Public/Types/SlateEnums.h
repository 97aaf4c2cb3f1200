// The small enumerations of the user-interface layer.
#pragma once

#include "CoreMinimal.h"

enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};

enum EOrientation : uint8
{
	Orient_Horizontal,
	Orient_Vertical,
};

namespace ETextJustify
{
	enum Type : uint8
	{
		Left,
		Center,
		Right,
	};
}

// What a text line wider than its box does: run on past the box (clip, the
// default) or end in an ellipsis that fits.
enum class ETextOverflowPolicy : uint8
{
	Clip,
	Ellipsis,
};

// Why a widget received focus.
enum class EFocusCause : uint8
{
	Mouse,
	Navigation,
	SetDirectly,
	Cleared,
	OtherWidgetLostFocus,
	WindowActivate,
};

// How the text of an editable text was committed.
namespace ETextCommit
{
	enum Type : uint8
	{
		Default,
		OnEnter,
		OnUserMovedFocus,
		OnCleared,
	};
}

enum class ECheckBoxState : uint8
{
	Unchecked,
	Checked,
	Undetermined,
};

// Where ScrollDescendantIntoView puts the widget.
enum class EDescendantScrollDestination : uint8
{
	IntoView,
	TopOrLeft,
	Center,
	BottomOrRight,
};

namespace ESelectInfo
{
	enum Type : uint8
	{
		OnKeyPress,
		OnNavigation,
		OnMouseClick,
		Direct,
	};
}
