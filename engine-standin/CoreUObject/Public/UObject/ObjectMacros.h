// Reflection markup. The engine's header tool reads these; the stand-in has
// no reflection, so most of them expand to nothing.
//
// GENERATED_BODY() in a reflected class stands for what the build writes into
// the class's X.generated.h (see engine-standin/cmake/YelkGenerated.cmake):
// the names ThisClass and Super, StaticClass() and GetClass(), and the class's
// entry in the class list. As with the engine, the macro is found by file and
// line: each generated header sets CURRENT_FILE_ID, and the body of the class
// whose GENERATED_BODY() stands on line N is <CURRENT_FILE_ID>_N_GENERATED_BODY.
// In a USTRUCT it stands for nothing. Access after GENERATED_BODY() is public.
#pragma once

#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UINTERFACE(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UPARAM(...)
#define UMETA(...)
#define UDELEGATE(...)
#define GENERATED_UCLASS_BODY(...)
#define GENERATED_USTRUCT_BODY(...)
#define GENERATED_IINTERFACE_BODY(...)
#define GENERATED_UINTERFACE_BODY(...)

#define YELK_BODY_NAME(FileId, Line) FileId##_##Line##_GENERATED_BODY
#define YELK_BODY_OF(FileId, Line) YELK_BODY_NAME(FileId, Line)
#define GENERATED_BODY(...) YELK_BODY_OF(CURRENT_FILE_ID, __LINE__)

// The class body of a reflected class Class derived from Base; bAbstract is
// true for UCLASS(Abstract), whose objects are never made from the class.
#define YELK_CLASS_BODY(Class, Base, bAbstract)                                                  \
public:                                                                                          \
	using ThisClass = Class;                                                                     \
	using Super = Base;                                                                          \
	static UClass* StaticClass() { return YelkObjectDetail::StaticClassOf<Class>(TEXT(#Class), bAbstract); } \
	UClass* GetClass() const override { return StaticClass(); }                                   \
                                                                                                 \
private:                                                                                         \
	static inline const bool bYelkClassListed = YelkObjectDetail::ListClass(StaticClass());       \
                                                                                                 \
public:

// Object flags the game sets when it makes objects.
enum EObjectFlags : unsigned int
{
	RF_NoFlags = 0,
	RF_Public = 1u << 0,
	RF_Standalone = 1u << 1,
	RF_Transactional = 1u << 3,
	RF_Transient = 1u << 6,
};

inline EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
	return static_cast<EObjectFlags>(static_cast<unsigned int>(A) | static_cast<unsigned int>(B));
}
inline EObjectFlags& operator|=(EObjectFlags& A, EObjectFlags B)
{
	return A = A | B;
}
