/*
 * Finds an actor's car view by run-time cast; null actors give null.
 */
#include "Car/YelkCarView.h"

#include "GameFramework/Actor.h"

IYelkCarView* YelkCarViewOf(AActor* Actor)
{
	return dynamic_cast<IYelkCarView*>(Actor);
}

const IYelkCarView* YelkCarViewOf(const AActor* Actor)
{
	return dynamic_cast<const IYelkCarView*>(Actor);
}
