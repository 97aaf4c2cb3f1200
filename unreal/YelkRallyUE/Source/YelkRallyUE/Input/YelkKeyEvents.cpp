// The user interface's key events, matched against the bindings.
#include "Input/YelkInputConfig.h"

#include "Input/Events.h"

bool FYelkInputConfig::IsKeyEventFor(const FKeyEvent& Event, EYelkAction Action) const
{
	return IsBoundTo(Event.GetKey(), Action);
}
