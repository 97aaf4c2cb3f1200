// JSON values of the engine's JSON module: a tree of shared values.
#pragma once

#include "CoreMinimal.h"

// Declared only, because JsonObject.h includes this header; including it back would make a cycle,
// and TSharedPtr needs no complete type here.
class FJsonObject;

enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

// The base answers every TryGet* with false, so each kind below overrides just the conversions it
// supports. The pure virtual GetType keeps the base itself from being created.
class FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	// Each concrete class sets this in its constructor. A new kind that forgot to would stay None
	// and be reported as null by IsNull.
	EJson Type = EJson::None;

	// Conversions. TryGet* fail (false) for a value of another kind; a number
	// and a boolean also give a text ("3", "2.5", "true"), a string gives a
	// number when it reads as one, and a number gives a boolean (not zero).
	virtual bool TryGetString(FString& OutString) const { return false; }
	virtual bool TryGetNumber(double& OutNumber) const { return false; }
	virtual bool TryGetBool(bool& OutBool) const { return false; }
	// The array and object forms hand out a pointer to the value's own storage, so it must not
	// outlive this value.
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }
	// These overloads are not virtual. A subclass that overrides the double form hides them, so
	// call them through FJsonValue: an int32 passed to an FJsonValueNumber directly does not
	// compile.
	bool TryGetNumber(float& OutNumber) const;
	bool TryGetNumber(int32& OutNumber) const;
	bool TryGetNumber(uint32& OutNumber) const;
	bool TryGetNumber(int64& OutNumber) const;
	bool TryGetNumber(uint8& OutNumber) const;

	// Plain reads: the value, or an empty or zero one of the asked kind.
	FString AsString() const;
	double AsNumber() const;
	bool AsBool() const;
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	const TSharedPtr<FJsonObject>& AsObject() const;
	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

	static bool CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs);

protected:
	virtual FString GetType() const = 0;
};

class FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(const FString& InValue) : Value(InValue) { Type = EJson::String; }
	bool TryGetString(FString& OutString) const override { OutString = Value; return true; }
	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetBool(bool& OutBool) const override;

protected:
	FString Value;
	FString GetType() const override { return FString(TEXT("String")); }
};

class FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue) : Value(InValue) { Type = EJson::Number; }
	bool TryGetNumber(double& OutNumber) const override { OutNumber = Value; return true; }
	// 0.5 and NaN give true, since both differ from zero; -0.0 gives false.
	bool TryGetBool(bool& OutBool) const override { OutBool = Value != 0.0; return true; }
	// The %f text without trailing zeros ("3", "2.5").
	bool TryGetString(FString& OutString) const override { OutString = FString::SanitizeFloat(Value, 0); return true; }

protected:
	double Value;
	FString GetType() const override { return FString(TEXT("Number")); }
};

class FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InValue) : Value(InValue) { Type = EJson::Boolean; }
	bool TryGetNumber(double& OutNumber) const override { OutNumber = Value ? 1.0 : 0.0; return true; }
	bool TryGetBool(bool& OutBool) const override { OutBool = Value; return true; }
	bool TryGetString(FString& OutString) const override
	{
		OutString = Value ? FString(TEXT("true")) : FString(TEXT("false"));
		return true;
	}

protected:
	bool Value;
	FString GetType() const override { return FString(TEXT("Boolean")); }
};

class FJsonValueArray : public FJsonValue
{
public:
	// Copies the array but not the tree: the elements are shared pointers, so the child values
	// stay shared with the caller's array.
	explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InValue) : Value(InValue) { Type = EJson::Array; }
	bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override { OutArray = &Value; return true; }

protected:
	TArray<TSharedPtr<FJsonValue>> Value;
	FString GetType() const override { return FString(TEXT("Array")); }
};

class FJsonValueObject : public FJsonValue
{
public:
	// The object is shared, not cloned, so later changes to it show here. A null pointer is
	// accepted too, and TryGetObject then still returns true, with OutObject pointing at a null
	// shared pointer.
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue) : Value(InValue) { Type = EJson::Object; }
	bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override { OutObject = &Value; return true; }

protected:
	TSharedPtr<FJsonObject> Value;
	FString GetType() const override { return FString(TEXT("Object")); }
};

// Overrides no conversion, so every TryGet* fails.
class FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() { Type = EJson::Null; }

protected:
	FString GetType() const override { return FString(TEXT("Null")); }
};
