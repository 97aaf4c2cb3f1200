#include "Pawn/YelkPawnAttachments.h"

FYelkPawnAttachments& FYelkPawnAttachments::Get()
{
	// Made on first use: the game's wiring fills it from a static initialiser.
	static FYelkPawnAttachments Attachments;
	return Attachments;
}
