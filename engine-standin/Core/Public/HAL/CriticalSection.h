// FCriticalSection: a mutual-exclusion lock shared between the game thread and
// the audio render thread. The engine's spin count is a hint about how long to
// spin before sleeping; the stand-in takes it and always blocks at once.
#pragma once

#include "CoreTypes.h"

#include <mutex>

class FCriticalSection
{
public:
	FCriticalSection() = default;
	explicit FCriticalSection(uint32 /*SpinCount*/) {}
	FCriticalSection(const FCriticalSection&) = delete;
	FCriticalSection& operator=(const FCriticalSection&) = delete;

	void Lock() { Mutex.lock(); }
	bool TryLock() { return Mutex.try_lock(); }
	void Unlock() { Mutex.unlock(); }

private:
	std::mutex Mutex;
};
