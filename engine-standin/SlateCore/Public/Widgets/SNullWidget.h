// SNullWidget::NullWidget: the empty widget: no size, nothing drawn.
#pragma once

#include "CoreMinimal.h"

class SWidget;

class SNullWidget
{
public:
	static TSharedRef<SWidget> NullWidget;
};
