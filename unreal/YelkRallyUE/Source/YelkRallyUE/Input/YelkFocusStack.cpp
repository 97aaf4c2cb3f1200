/*
 * Keeps the owners in an array whose last entry is the top; Push, Pop, Holds and IsTop compare
 * owners by address alone and never follow the pointer.
 */
#include "Input/YelkFocusStack.h"

FYelkFocusStack& FYelkFocusStack::Get()
{
	// Never destroyed: a page the viewport still holds at exit gives its
	// place back while the process's statics are going.
	static FYelkFocusStack* const Instance = new FYelkFocusStack();
	return *Instance;
}

int32 FYelkFocusStack::Find(const void* Owner) const
{
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].Owner == Owner)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

void FYelkFocusStack::Push(const void* Owner, EYelkFocusKind Kind)
{
	// The duplicate check keeps one entry per owner, which lets Pop stop at the first match.
	if (Owner == nullptr || Find(Owner) != INDEX_NONE)
	{
		return;
	}
	FEntry Entry;
	Entry.Owner = Owner;
	Entry.Kind = Kind;
	Entries.Add(MoveTemp(Entry));
}

void FYelkFocusStack::Pop(const void* Owner)
{
	const int32 Index = Find(Owner);
	if (Index == INDEX_NONE)
	{
		return;
	}
	// Keeps the order of the remaining entries, so the next one down becomes the top.
	Entries.RemoveAt(Index);
}

bool FYelkFocusStack::Holds(const void* Owner) const
{
	return Find(Owner) != INDEX_NONE;
}

bool FYelkFocusStack::IsTop(const void* Owner) const
{
	return !Entries.IsEmpty() && Entries.Last().Owner == Owner;
}

bool FYelkFocusStack::BlocksGameInput() const
{
	// Looks through the whole stack, since a page under an overlay still blocks.
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Kind != EYelkFocusKind::Overlay)
		{
			return true;
		}
	}
	return false;
}

bool FYelkFocusStack::HoldsTextEntry() const
{
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Kind == EYelkFocusKind::TextEntry)
		{
			return true;
		}
	}
	return false;
}
