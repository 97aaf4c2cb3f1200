// The declarative way widgets are made:
//
//   SNew(SBorder).Padding(8)[ SNew(STextBlock).Text(this, &SPage::GetTitle) ]
//   SAssignNew(ScrollBox, SScrollBox) + SScrollBox::Slot()[ ... ]
//
// SNew makes the widget (owned by a shared reference), fills its FArguments
// from the chained calls, then calls its Construct with them (and with the
// extra arguments given to SNew). Every widget declares its arguments between
// SLATE_BEGIN_ARGS and SLATE_END_ARGS.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"

#include <tuple>
#include <utility>

// Builds a widget in one expression from a temporary holding the new widget, a chain that fills
// its FArguments, and operator<<=, which joins the two. The SLATE_ macros generate the fields and
// chaining calls of FArguments, and TSlateBaseNamedArgs adds the shared ones. The operator applies
// the shared values, then passes the FArguments and the extra arguments to Construct. The
// temporary and the FArguments die at the end of the expression, so Construct has to copy what it
// wants to keep.
class SWidget;

// What every widget's arguments hold: visibility, whether it is enabled
// (read every frame; a disabled widget and its children take no pointer
// events nor focus) and its render opacity (multiplies what it and its
// children draw).
template <typename ArgumentsType>
struct TSlateBaseNamedArgs
{
	TAttribute<EVisibility> _Visibility = EVisibility::Visible;
	TAttribute<bool> _IsEnabled = true;
	float _RenderOpacity = 1.0f;

	// The cast returns the derived FArguments instead of this base, so a widget's own arguments
	// can follow IsEnabled in the chain.
	ArgumentsType& IsEnabled(const TAttribute<bool>& InIsEnabled)
	{
		_IsEnabled = InIsEnabled;
		return static_cast<ArgumentsType&>(*this);
	}
	template <typename UserClass, typename MethodType>
	ArgumentsType& IsEnabled(UserClass* InUserObject, MethodType InFunc)
	{
		_IsEnabled = TAttribute<bool>(InUserObject, InFunc);
		return static_cast<ArgumentsType&>(*this);
	}
	template <typename FunctorType>
	ArgumentsType& IsEnabled_Lambda(FunctorType&& Functor)
	{
		_IsEnabled = TAttribute<bool>::CreateLambda(std::forward<FunctorType>(Functor));
		return static_cast<ArgumentsType&>(*this);
	}
	ArgumentsType& RenderOpacity(float InOpacity)
	{
		_RenderOpacity = InOpacity;
		return static_cast<ArgumentsType&>(*this);
	}

	ArgumentsType& Visibility(const TAttribute<EVisibility>& InVisibility)
	{
		_Visibility = InVisibility;
		return static_cast<ArgumentsType&>(*this);
	}
	template <typename UserClass, typename MethodType>
	ArgumentsType& Visibility(UserClass* InUserObject, MethodType InFunc)
	{
		_Visibility = TAttribute<EVisibility>(InUserObject, InFunc);
		return static_cast<ArgumentsType&>(*this);
	}
	template <typename FunctorType>
	ArgumentsType& Visibility_Lambda(FunctorType&& Functor)
	{
		_Visibility = TAttribute<EVisibility>::CreateLambda(std::forward<FunctorType>(Functor));
		return static_cast<ArgumentsType&>(*this);
	}
};

// Ends in the bare header of the FArguments constructor, so the text after the macro must supply
// the body, with an initialiser list first where a default differs: SLATE_BEGIN_ARGS(SFoo) :
// _Size(12) {}. The public: stays in force after SLATE_END_ARGS.
#define SLATE_BEGIN_ARGS(WidgetType)                                    \
public:                                                                 \
	struct FArguments : public TSlateBaseNamedArgs<FArguments>          \
	{                                                                   \
		using WidgetArgsType = FArguments;                              \
		FArguments()

#define SLATE_END_ARGS() \
	}                    \
	;

// The braces value-initialise the field, so a number left out reads as 0 and a pointer as null. A
// type with a comma between its angle brackets needs an alias, since the preprocessor would split
// it in two.
#define SLATE_ARGUMENT(ArgType, ArgName)                \
	ArgType _##ArgName {};                              \
	WidgetArgsType& ArgName(ArgType InArg)              \
	{                                                   \
		_##ArgName = InArg;                             \
		return *this;                                   \
	}

// Only the pointer is stored: it is null when the caller gave no style, and the style must stay
// alive while it is read through this pointer.
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)          \
	const ArgType* _##ArgName = nullptr;                \
	WidgetArgsType& ArgName(const ArgType* InArg)       \
	{                                                   \
		_##ArgName = InArg;                             \
		return *this;                                   \
	}

// Generates three ways to set one attribute: a value or ready attribute, an object with a method,
// or a functor through the _Lambda name. They write the same field, so the last call in a chain
// wins.
#define SLATE_ATTRIBUTE(AttrType, AttrName)                                        \
	TAttribute<AttrType> _##AttrName;                                              \
	WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute)              \
	{                                                                              \
		_##AttrName = InAttribute;                                                 \
		return *this;                                                              \
	}                                                                              \
	template <typename UserClass, typename MethodType>                             \
	WidgetArgsType& AttrName(UserClass* InUserObject, MethodType InFunc)           \
	{                                                                              \
		_##AttrName = TAttribute<AttrType>(InUserObject, InFunc);                  \
		return *this;                                                              \
	}                                                                              \
	template <typename FunctorType>                                                \
	WidgetArgsType& AttrName##_Lambda(FunctorType&& Functor)                       \
	{                                                                              \
		_##AttrName = TAttribute<AttrType>::CreateLambda(std::forward<FunctorType>(Functor)); \
		return *this;                                                              \
	}

// Vars are taken by value when the event is bound, so widgets made in a loop can each carry their
// own index: EventName(this, &SFoo::Pick, Index) hands over the Index of that pass.
#define SLATE_EVENT(DelegateName, EventName)                                                      \
	DelegateName _##EventName;                                                                    \
	WidgetArgsType& EventName(const DelegateName& InDelegate)                                     \
	{                                                                                             \
		_##EventName = InDelegate;                                                                \
		return *this;                                                                             \
	}                                                                                             \
	template <typename UserClass, typename MethodType, typename... VarTypes>                      \
	WidgetArgsType& EventName(UserClass* InUserObject, MethodType InFunc, VarTypes... Vars)       \
	{                                                                                             \
		_##EventName = DelegateName::CreateSP(InUserObject, InFunc, Vars...);                     \
		return *this;                                                                             \
	}                                                                                             \
	template <typename FunctorType>                                                               \
	WidgetArgsType& EventName##_Lambda(FunctorType&& Functor)                                     \
	{                                                                                             \
		_##EventName = DelegateName::CreateLambda(std::forward<FunctorType>(Functor));            \
		return *this;                                                                             \
	}

// The content between the brackets: SNew(SBorder)[ Content ].
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)                 \
	TSharedPtr<SWidget> _##SlotName;                                  \
	WidgetArgsType& operator[](const TSharedRef<SWidget>& InChild)    \
	{                                                                 \
		_##SlotName = InChild;                                        \
		return *this;                                                 \
	}                                                                 \
	WidgetArgsType& SlotName(const TSharedRef<SWidget>& InChild)      \
	{                                                                 \
		_##SlotName = InChild;                                        \
		return *this;                                                 \
	}

// Slots added with +: SNew(SVerticalBox) + SVerticalBox::Slot()[ ... ].
#define SLATE_SLOT_ARGUMENT(SlotType, SlotName)                       \
	TArray<SlotType> _##SlotName;                                     \
	WidgetArgsType& operator+(const SlotType& InSlot)                 \
	{                                                                 \
		_##SlotName.Add(InSlot);                                      \
		return *this;                                                 \
	}

// Sets what every widget takes from its arguments (visibility, enabled state,
// render opacity); SNew calls it before Construct.
void YelkApplyBaseArguments(SWidget& Widget, const TAttribute<EVisibility>& InVisibility, const TAttribute<bool>& InIsEnabled, float InRenderOpacity);

// The widget is made through MakeShared before Construct is called, so Construct may already use a
// shared reference to the widget itself, which the widget's constructor may not.
template <typename WidgetType, typename... ExtraTypes>
class TYelkSlateDecl
{
public:
	explicit TYelkSlateDecl(ExtraTypes&&... InExtra) : Widget(MakeShared<WidgetType>()), Extra(std::forward<ExtraTypes>(InExtra)...) {}

	template <typename PtrType>
	TYelkSlateDecl&& Expose(PtrType& OutVarToInit) &&
	{
		// Runs before operator<<= calls Construct, so the caller's pointer is already set while
		// the widget builds its content.
		OutVarToInit = Widget;
		return std::move(*this);
	}

	TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs) &&
	{
		// Comes before Construct so that a visibility, enabled state or opacity set inside
		// Construct replaces the one from the arguments.
		YelkApplyBaseArguments(*Widget, InArgs._Visibility, InArgs._IsEnabled, InArgs._RenderOpacity);
		std::apply([&](auto&&... Args) { Widget->Construct(InArgs, Args...); }, Extra);
		return Widget;
	}

private:
	TSharedRef<WidgetType> Widget;
	// A variable passed to SNew is stored as a reference, a temporary is moved in: SNew(SFoo,
	// Name, 5) with an FString Name holds an FString& and an int.
	std::tuple<ExtraTypes...> Extra;
};

template <typename WidgetType, typename... ExtraTypes>
TYelkSlateDecl<WidgetType, ExtraTypes...> MakeTDecl(ExtraTypes&&... InExtra)
{
	return TYelkSlateDecl<WidgetType, ExtraTypes...>(std::forward<ExtraTypes>(InExtra)...);
}

// The operator <<= binds more weakly than the dot, the brackets and +, so the whole chain is
// applied to FArguments first. To call a method of the widget itself, put the SNew expression in
// parentheses.
#define SNew(WidgetType, ...) MakeTDecl<WidgetType>(__VA_ARGS__) <<= WidgetType::FArguments()
// Under C++17 rules the right side of <<= is evaluated first, so the chained arguments, nested
// widgets included, still see the old value of ExposeAs; a lambda there that captures it by value
// keeps the old one.
#define SAssignNew(ExposeAs, WidgetType, ...) MakeTDecl<WidgetType>(__VA_ARGS__).Expose(ExposeAs) <<= WidgetType::FArguments()
