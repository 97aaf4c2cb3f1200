// FCoreStyle: the engine's own look: the default font in its typefaces, the
// plain white brush "WhiteBrush", and the widget styles "Button", "Checkbox",
// "Slider", "NormalText" and "NormalEditableTextBox".
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateTypes.h"

class ISlateStyle
{
public:
	virtual ~ISlateStyle() = default;

	// A brush by name; an unknown name gives the default brush.
	virtual const FSlateBrush* GetBrush(FName PropertyName) const = 0;

	template <typename WidgetStyleType>
	const WidgetStyleType& GetWidgetStyle(FName PropertyName) const;

protected:
	virtual const FButtonStyle& GetButtonStyle(FName PropertyName) const = 0;
	virtual const FCheckBoxStyle& GetCheckBoxStyle(FName PropertyName) const = 0;
	virtual const FSliderStyle& GetSliderStyle(FName PropertyName) const = 0;
	virtual const FTextBlockStyle& GetTextBlockStyle(FName PropertyName) const = 0;
	virtual const FEditableTextBoxStyle& GetEditableTextBoxStyle(FName PropertyName) const = 0;
};

template <>
inline const FButtonStyle& ISlateStyle::GetWidgetStyle<FButtonStyle>(FName PropertyName) const
{
	return GetButtonStyle(PropertyName);
}
template <>
inline const FCheckBoxStyle& ISlateStyle::GetWidgetStyle<FCheckBoxStyle>(FName PropertyName) const
{
	return GetCheckBoxStyle(PropertyName);
}
template <>
inline const FSliderStyle& ISlateStyle::GetWidgetStyle<FSliderStyle>(FName PropertyName) const
{
	return GetSliderStyle(PropertyName);
}
template <>
inline const FTextBlockStyle& ISlateStyle::GetWidgetStyle<FTextBlockStyle>(FName PropertyName) const
{
	return GetTextBlockStyle(PropertyName);
}

template <>
inline const FEditableTextBoxStyle& ISlateStyle::GetWidgetStyle<FEditableTextBoxStyle>(FName PropertyName) const
{
	return GetEditableTextBoxStyle(PropertyName);
}

class FCoreStyle
{
public:
	static const ISlateStyle& Get();
	// The default font: typeface "Regular" or "Bold" at Size points.
	static FSlateFontInfo GetDefaultFontStyle(FName TypefaceFontName, float Size);
};
