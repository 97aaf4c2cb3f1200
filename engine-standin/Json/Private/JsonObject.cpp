/*
 * Reads and writes the named fields of a JSON object, all kept in its Values map. The TryGet
 * methods look the field up and let the stored value do the conversion, answering false when there
 * is no field or it does not convert. The plain Get methods build on them and turn a failure into
 * a zero, false or empty result. The typed setters wrap their argument in the matching value class
 * and store it through SetField.
 */
#include "Dom/JsonObject.h"

// A null result means that the name is absent or that a null pointer is stored under it; the
// methods here treat both alike.
TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field ? *Field : TSharedPtr<FJsonValue>();
}

// EJson::None accepts a field of any type. Otherwise the stored type must match exactly and
// nothing is converted: the string "5" is not returned when EJson::Number is asked for.
TSharedPtr<FJsonValue> FJsonObject::GetField(const FString& FieldName, EJson JsonType) const
{
	TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	if (Field.IsValid() && (JsonType == EJson::None || Field->Type == JsonType))
	{
		return Field;
	}
	return TSharedPtr<FJsonValue>();
}

// A field holding a JSON null still counts as present, because its pointer to an FJsonValueNull is
// valid.
bool FJsonObject::HasField(const FString& FieldName) const
{
	return TryGetField(FieldName).IsValid();
}

bool FJsonObject::HasTypedField(const FString& FieldName, EJson JsonType) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->Type == JsonType;
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	FString Result;
	TryGetStringField(FieldName, Result);
	return Result;
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	double Result = 0.0;
	TryGetNumberField(FieldName, Result);
	return Result;
}

// The type of Result picks the int32 overload, so the number is range-checked and not just cast:
// 3.9 gives 3, while 3000000000 does not fit and leaves 0.
int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
	int32 Result = 0;
	TryGetNumberField(FieldName, Result);
	return Result;
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	bool Result = false;
	TryGetBoolField(FieldName, Result);
	return Result;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	// The method returns a reference, so the fallback has to outlive the call; one static empty
	// array serves every failed lookup.
	static const TArray<TSharedPtr<FJsonValue>> Empty;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	return TryGetArrayField(FieldName, Array) ? *Array : Empty;
}

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
	static const TSharedPtr<FJsonObject> Empty;
	const TSharedPtr<FJsonObject>* Object = nullptr;
	return TryGetObjectField(FieldName, Object) ? *Object : Empty;
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetString(OutString);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
	return Field.IsValid() && Field->TryGetBool(OutBool);
}

// Hands out a pointer to the array instead of a copy. Use it only while the field keeps its value,
// since replacing or removing the field may free the array.
bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field && Field->IsValid() && (*Field)->TryGetArray(OutArray);
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
	return Field && Field->IsValid() && (*Field)->TryGetObject(OutObject);
}

// All or nothing: a single null or unconvertible item fails the whole read. An empty array
// succeeds and empties OutArray.
bool FJsonObject::TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		return false;
	}
	// Collected apart from OutArray, so that a failure halfway leaves the caller's array as it
	// was.
	TArray<FString> Result;
	for (const TSharedPtr<FJsonValue>& Item : *Array)
	{
		FString Text;
		if (!Item.IsValid() || !Item->TryGetString(Text))
		{
			return false;
		}
		Result.Add(Text);
	}
	OutArray = Result;
	return true;
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Value)
{
	SetField(FieldName, MakeShared<FJsonValueString>(Value));
}

void FJsonObject::SetNumberField(const FString& FieldName, double Value)
{
	SetField(FieldName, MakeShared<FJsonValueNumber>(Value));
}

void FJsonObject::SetBoolField(const FString& FieldName, bool Value)
{
	SetField(FieldName, MakeShared<FJsonValueBoolean>(Value));
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	SetField(FieldName, MakeShared<FJsonValueArray>(Array));
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object)
{
	if (Object.IsValid())
	{
		SetField(FieldName, MakeShared<FJsonValueObject>(Object));
	}
	else
	{
		// A null object is stored as an explicit JSON null, so the field exists afterwards and
		// HasField answers true.
		SetField(FieldName, MakeShared<FJsonValueNull>());
	}
}
