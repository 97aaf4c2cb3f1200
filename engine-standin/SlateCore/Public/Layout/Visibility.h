// EVisibility: whether a widget is drawn, takes space and is hit by the pointer.
//
//   Visible               drawn, takes space, hit-testable
//   Collapsed             not drawn, takes no space
//   Hidden                not drawn, takes space
//   HitTestInvisible      drawn, neither it nor its children are hit
//   SelfHitTestInvisible  drawn, not hit itself, its children may be
#pragma once

#include "CoreMinimal.h"

struct EVisibility
{
	static const EVisibility Visible;
	static const EVisibility Collapsed;
	static const EVisibility Hidden;
	static const EVisibility HitTestInvisible;
	static const EVisibility SelfHitTestInvisible;

	EVisibility() : Value(EValue::Visible) {}

	bool IsVisible() const { return Value != EValue::Collapsed && Value != EValue::Hidden; }
	bool IsCollapsed() const { return Value == EValue::Collapsed; }
	bool IsHitTestVisible() const { return Value == EValue::Visible; }
	bool AreChildrenHitTestVisible() const { return Value == EValue::Visible || Value == EValue::SelfHitTestInvisible; }

	bool operator==(const EVisibility& Other) const { return Value == Other.Value; }
	bool operator!=(const EVisibility& Other) const { return Value != Other.Value; }

	FString ToString() const;

private:
	enum class EValue : uint8
	{
		Visible,
		Collapsed,
		Hidden,
		HitTestInvisible,
		SelfHitTestInvisible,
	};
	explicit EVisibility(EValue InValue) : Value(InValue) {}
	EValue Value;
};
