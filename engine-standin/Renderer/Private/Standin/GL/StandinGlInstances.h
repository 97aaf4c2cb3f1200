// The instances of the OpenGL back end's draws: each drawn copy of a mesh
// section as the rows that place it (relative to an anchor near the eye) and
// the rows that turn its normals, in one buffer on the card that is
// uploaded only where its rows differ from the last frame's.
#pragma once

#include "CoreMinimal.h"
#include "Math/Transform.h"

#include <epoxy/gl.h>

#include <vector>

struct FYelkGlInstance
{
	float Rows[3][4];
	float NormalRows[3][4];
};

// An item's rows: local to anchor space, and its rotation over its scale for
// the normals (a scale of nearly 0 on an axis turns that axis's part to 0).
FYelkGlInstance YelkGlInstanceOf(const FTransform& ToWorld, const FVector& Anchor);

class FYelkGlInstanceBuffer
{
public:
	FYelkGlInstanceBuffer() = default;
	~FYelkGlInstanceBuffer();
	FYelkGlInstanceBuffer(const FYelkGlInstanceBuffer&) = delete;
	FYelkGlInstanceBuffer& operator=(const FYelkGlInstanceBuffer&) = delete;

	// The frame's instances: all of them when their count changed, else
	// only the runs of instances whose rows changed.
	void Upload(const std::vector<FYelkGlInstance>& Instances);
	// Points the bound vertex array's attributes 3 to 8 at the instances
	// from FirstInstance on, one per drawn copy.
	void PointAt(int32 FirstInstance) const;

private:
	GLuint Buffer = 0;
	std::vector<FYelkGlInstance> Uploaded;
};
