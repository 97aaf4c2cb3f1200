// TQueue: an unbounded first-in first-out queue of values.
//
// EQueueMode::Mpsc: any number of threads enqueue at once, one thread
// dequeues, without locks (a linked list whose producers swing the head with
// an atomic exchange; the consumer walks from the tail). EQueueMode::Spsc is
// the same queue with one producer. Dequeue, Peek and IsEmpty belong to the
// consumer only.
#pragma once

#include "CoreTypes.h"

#include <atomic>
#include <utility>

enum class EQueueMode : uint8
{
	Mpsc,
	Spsc,
};

template <typename T, EQueueMode Mode = EQueueMode::Spsc>
class TQueue
{
public:
	TQueue()
	{
		Tail = new FNode();
		Head.store(Tail);
	}
	~TQueue()
	{
		while (Tail != nullptr)
		{
			FNode* Next = Tail->Next.load();
			delete Tail;
			Tail = Next;
		}
	}
	TQueue(const TQueue&) = delete;
	TQueue& operator=(const TQueue&) = delete;

	bool Enqueue(const T& Item) { return Push(new FNode(Item)); }
	bool Enqueue(T&& Item) { return Push(new FNode(std::move(Item))); }

	bool Dequeue(T& OutItem)
	{
		FNode* Next = Tail->Next.load(std::memory_order_acquire);
		if (Next == nullptr)
		{
			return false;
		}
		OutItem = std::move(Next->Item);
		FNode* Old = Tail;
		Tail = Next;
		Tail->Item = T();
		delete Old;
		return true;
	}
	bool IsEmpty() const { return Tail->Next.load(std::memory_order_acquire) == nullptr; }
	T* Peek() const
	{
		FNode* Next = Tail->Next.load(std::memory_order_acquire);
		return Next ? &Next->Item : nullptr;
	}
	void Empty()
	{
		T Item;
		while (Dequeue(Item))
		{
		}
	}

private:
	struct FNode
	{
		std::atomic<FNode*> Next{ nullptr };
		T Item{};
		FNode() = default;
		explicit FNode(const T& InItem) : Item(InItem) {}
		explicit FNode(T&& InItem) : Item(std::move(InItem)) {}
	};

	bool Push(FNode* Node)
	{
		// The new node becomes the head first; linking the old head to it
		// publishes it to the consumer (release pairs with its acquire).
		FNode* Previous = Head.exchange(Node, std::memory_order_acq_rel);
		Previous->Next.store(Node, std::memory_order_release);
		return true;
	}

	std::atomic<FNode*> Head;
	FNode* Tail;
};
