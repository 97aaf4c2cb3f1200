// ULineBatchComponent: lines drawn in world space until the component is
// flushed, in a depth group (the world's, or the foreground's, which shows
// through the scene).
//
// Stand-in: the lines are kept for tests to read; the software renderer
// draws them over the scene, one pixel wide up to a thickness of 1, else
// their thickness rounded in pixels.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Math/Color.h"

#include "LineBatchComponent.generated.h"

enum ESceneDepthPriorityGroup : uint8
{
	SDPG_World,
	SDPG_Foreground,
};

struct FBatchedLine
{
	FVector Start = FVector::ZeroVector;
	FVector End = FVector::ZeroVector;
	FLinearColor Color = FLinearColor::White;
	float Thickness = 0.0f;
	float RemainingLifeTime = 0.0f;
	uint8 DepthPriority = SDPG_World;

	FBatchedLine() = default;
	FBatchedLine(const FVector& InStart, const FVector& InEnd, const FLinearColor& InColor, float InLifeTime, float InThickness,
		uint8 InDepthPriority)
		: Start(InStart), End(InEnd), Color(InColor), Thickness(InThickness), RemainingLifeTime(InLifeTime), DepthPriority(InDepthPriority)
	{
	}
};

UCLASS()
class ULineBatchComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	void DrawLines(const TArray<FBatchedLine>& InLines)
	{
		for (const FBatchedLine& Line : InLines)
		{
			BatchedLines.Add(Line);
		}
	}
	void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriority, float Thickness = 0.0f,
		float LifeTime = 0.0f)
	{
		BatchedLines.Add(FBatchedLine(Start, End, Color, LifeTime, Thickness, DepthPriority));
	}
	void Flush() { BatchedLines.Reset(); }

	TArray<FBatchedLine> BatchedLines;
};
