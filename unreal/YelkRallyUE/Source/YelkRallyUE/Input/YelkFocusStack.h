// FYelkFocusStack: the pages that hold the keyboard and the game pad, the
// last opened on top.
//
// A page takes its place when it opens and gives it up when it closes; the
// top one owns the keyboard and the pad. While a page or a text entry is in
// the stack the game's own input stands aside (driving, actions, the camera's
// keys). A lower page may close first: only its own entry goes. Each owner
// holds at most one entry, so a second open or a second close changes
// nothing, and a page never closes another page's place.
//
// Owners go through FYelkFocusHold, which gives the place back when it is
// destroyed. Game thread only.
#pragma once

#include "CoreMinimal.h"

enum class EYelkFocusKind : uint8
{
	// A full page (a menu, the controls page, the language page): the game's
	// input stands aside.
	Page,
	// A text entry (the online chat): as a page, and the debug keys come
	// through the application's key events instead of the game's tick.
	TextEntry,
	// A list laid over another page (the replay list): it owns the keyboard
	// while it is on top, the game's input is left as it was.
	Overlay,
};

class YELKRALLYUE_API FYelkFocusStack
{
public:
	static FYelkFocusStack& Get();

	// Owner's place on top; an owner already in the stack keeps its place.
	void Push(const void* Owner, EYelkFocusKind Kind);
	// Owner's place goes, wherever it is; an owner not in the stack changes
	// nothing. Each page gives the Slate focus back itself (to the widget
	// that had it before), so the stack moves no focus.
	void Pop(const void* Owner);

	bool Holds(const void* Owner) const;
	bool IsTop(const void* Owner) const;
	int32 Num() const { return Entries.Num(); }
	// A page or a text entry is open: the game's own input stands aside.
	bool BlocksGameInput() const;
	// A text entry is open.
	bool HoldsTextEntry() const;

	// Empties the stack (a fresh process in the tests).
	void Reset() { Entries.Reset(); }

private:
	struct FEntry
	{
		const void* Owner = nullptr;
		EYelkFocusKind Kind = EYelkFocusKind::Page;
	};

	int32 Find(const void* Owner) const;

	TArray<FEntry> Entries;
};

// One owner's place in the focus stack, given back at the latest when the
// hold is destroyed. Not copied: a place belongs to one owner.
class YELKRALLYUE_API FYelkFocusHold
{
public:
	FYelkFocusHold() = default;
	FYelkFocusHold(const FYelkFocusHold&) = delete;
	FYelkFocusHold& operator=(const FYelkFocusHold&) = delete;
	~FYelkFocusHold() { Release(); }

	void Take(EYelkFocusKind Kind) { FYelkFocusStack::Get().Push(this, Kind); }
	void Release() { FYelkFocusStack::Get().Pop(this); }
	bool IsHeld() const { return FYelkFocusStack::Get().Holds(this); }
	bool IsTop() const { return FYelkFocusStack::Get().IsTop(this); }
};
