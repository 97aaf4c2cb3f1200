// FArchive: a byte stream; the file manager hands out file readers and
// writers as archives.
#pragma once

#include "CoreTypes.h"

class FArchive
{
public:
	virtual ~FArchive() = default;

	// Reads (loading) or writes (saving) Length bytes; a failure sets the
	// error flag and, when reading, zero-fills what could not be read.
	virtual void Serialize(void* Data, int64 Length) = 0;
	virtual int64 Tell() { return 0; }
	virtual int64 TotalSize() { return -1; }
	virtual void Seek(int64 Position) {}
	virtual bool Close() { return !bError; }
	virtual void Flush() {}
	bool AtEnd() { return Tell() >= TotalSize(); }

	bool IsLoading() const { return bLoading; }
	bool IsSaving() const { return !bLoading; }
	bool IsError() const { return bError; }
	void SetError() { bError = true; }

	FArchive& operator<<(uint8& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(int8& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(uint16& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(int16& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(uint32& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(int32& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(uint64& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(int64& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(float& Value) { Serialize(&Value, sizeof(Value)); return *this; }
	FArchive& operator<<(double& Value) { Serialize(&Value, sizeof(Value)); return *this; }

protected:
	bool bLoading = true;
	bool bError = false;
};
