// The mesh sections of the OpenGL back end on the card: one vertex and index
// buffer per primitive's section, uploaded when first drawn and again only
// when the section's vertices or indices change (a damaged car, a growing
// skid mark); sections no frame has drawn for a while are let go.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "Standin/StandinScene.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class FYelkGlMeshCache
{
public:
	FYelkGlMeshCache() = default;
	~FYelkGlMeshCache();
	FYelkGlMeshCache(const FYelkGlMeshCache&) = delete;
	FYelkGlMeshCache& operator=(const FYelkGlMeshCache&) = delete;

	struct FEntry
	{
		GLuint VertexArray = 0;
		GLuint Vertices = 0;
		GLuint Indices = 0;
		// Whole triangles among the indices that name a vertex of the section.
		GLsizei NumIndices = 0;
		// The sphere round the corners, in the section's own space.
		FYelkSectionBounds Bounds;
		// What was uploaded, to tell a change.
		std::vector<double> Positions;
		std::vector<double> Normals;
		std::vector<uint32_t> Colors;
		std::vector<uint32_t> SourceIndices;
		int64_t LastFrame = 0;
	};

	// The section's buffers, brought up to date; its vertex array binds the
	// corners' attributes 0 to 2 and the index buffer.
	const FEntry& Get(const void* Owner, int32 SectionIndex, const FYelkStandinSection& Section);
	// Ends a frame: sections not drawn for many frames are freed.
	void EndFrame();
	// How many uploads the last frames made (for checks of the sharing).
	int64_t GetUploads() const { return Uploads; }

private:
	std::map<std::pair<const void*, int32>, FEntry> Entries;
	int64_t Frame = 1;
	int64_t Uploads = 0;
};
