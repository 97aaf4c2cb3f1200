// SLeafWidget: a widget without children (texts, images, bars).
#pragma once

#include "Widgets/SWidget.h"

class SLeafWidget : public SWidget
{
};
