/*
 * Draws a view of a world into a frame kept on the card, which can then be shown in a window or
 * read back. DrawView runs fixed steps: DrawScene plans and draws meshes, sprites and lines into a
 * float target, the interface is painted on the processor and uploaded, and Resolve joins both
 * into the finished frame. The scene's alpha carries distances from one step to the next. FImpl
 * owns the OpenGL objects and exists only after a successful Init; the context has to be current
 * for drawing, reading and destruction.
 */
#include "Standin/StandinGlRenderer.h"

#include "Engine/World.h"
#include "Standin/GL/StandinGlLines.h"
#include "Standin/GL/StandinGlInstances.h"
#include "Standin/GL/StandinGlMeshCache.h"
#include "Standin/GL/StandinGlSceneLights.h"
#include "Standin/StandinGlOverlay.h"
#include "Standin/GL/StandinGlShaders.h"
#include "Standin/GL/StandinGlSprites.h"
#include "Standin/StandinScene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
	// Views and windows with a longer side are refused before textures or pixel buffers are made
	// for them.
	constexpr int32 MaxSide = 16384;
	// Surfaces nearer than this along the view axis are cut off, as in the
	// software renderer.
	constexpr float NearPlane = 10.0f;
	// Instance transforms are kept relative to a point near the eye that
	// moves in steps this long, so that still instances keep their bytes
	// while the camera drives past them.
	constexpr double AnchorStep = 65536.0;

	// Consecutive items of one mesh, drawn as one instanced draw per section.
	struct FRun
	{
		const FYelkSceneMesh* Mesh = nullptr;
		int32 FirstItem = 0;
		int32 NumItems = 0;
	};

	// A range of the frame's sprite corners, drawn with one blending.
	struct FSpriteDraw
	{
		// First and Count are in corners, not in sprites, as glDrawArrays takes them.
		GLint First = 0;
		GLsizei Count = 0;
		bool bLit = false;
		int32 LightMask = 0;
	};

	// One section drawn for the items of a run the view may show: their
	// rows from FirstInstance on in the frame's instances.
	struct FMeshDraw
	{
		const FYelkSceneMesh* Mesh = nullptr;
		int32 Section = 0;
		// Borrowed from the mesh cache and valid until Meshes.EndFrame, which DrawScene calls
		// after its last draw.
		const FYelkGlMeshCache::FEntry* Entry = nullptr;
		int32 FirstInstance = 0;
		int32 NumInstances = 0;
	};

	// The arrays that describe sections may be shorter than the list of sections. An index past
	// their end means the plain case here and in the helpers below: no sprite, not blended, flag
	// off, scale 1.
	bool IsSprite(const FYelkSceneMesh& Mesh, int32 Section)
	{
		return Mesh.Sprites.IsValidIndex(Section) && Mesh.Sprites[Section] != nullptr;
	}

	// Sections with a blend mode other than these two are drawn as opaque.
	bool IsBlended(const FYelkSceneMesh& Mesh, int32 Section)
	{
		return Mesh.Blends.IsValidIndex(Section) && (Mesh.Blends[Section] == BLEND_Translucent || Mesh.Blends[Section] == BLEND_Additive);
	}

	bool Flag(const TArray<uint8>& Flags, int32 Section)
	{
		return Flags.IsValidIndex(Section) && Flags[Section] != 0;
	}

	double ColorScaleOf(const FYelkSceneMesh& Mesh, int32 Section)
	{
		return Mesh.ColorScales.IsValidIndex(Section) ? Mesh.ColorScales[Section] : 1.0;
	}

	// The new texture stays bound when this returns, and its contents are undefined until
	// something is drawn or uploaded into it.
	GLuint MakeTexture(GLenum Format, GLsizei Width, GLsizei Height, GLenum PixelFormat, GLenum Type)
	{
		GLuint Texture = 0;
		glGenTextures(1, &Texture);
		glBindTexture(GL_TEXTURE_2D, Texture);
		glTexImage2D(GL_TEXTURE_2D, 0, GLint(Format), Width, Height, 0, PixelFormat, Type, nullptr);
		// OpenGL's default minifying filter expects mipmaps, and a texture without them would be
		// incomplete, so a filter that needs none is set.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		return Texture;
	}
}

struct FYelkGlRenderer::FImpl
{
	GLuint MeshProgram = 0;
	GLuint SpriteProgram = 0;
	GLuint ResolveProgram = 0;
	GLuint LineProgram = 0;
	GLuint LineArray = 0;
	GLuint LineBuffer = 0;
	// Kept from frame to frame, so that clearing the lists does not give up their memory.
	FYelkGlLines Lines;
	// Has no attributes; the core profile still wants a vertex array bound when Resolve draws its
	// triangle.
	GLuint EmptyArray = 0;
	GLuint SpriteArray = 0;
	GLuint SpriteBuffer = 0;
	// The scene at the frame's size: linear colour, and in alpha the
	// distance of the nearest opaque surface (0 where none is).
	GLuint SceneFramebuffer = 0;
	GLuint SceneColor = 0;
	GLuint SceneDepth = 0;
	// The finished frame, sRGB bytes.
	GLuint FrameFramebuffer = 0;
	GLuint FrameColor = 0;
	GLuint InkTexture = 0;
	GLuint ThroughTexture = 0;
	int32 Width = 0;
	int32 Height = 0;
	FString Description;
	FYelkGlMeshCache Meshes;
	// Every item's rows, and the frame's instances (the rows of the items
	// each planned draw shows, draw after draw).
	std::vector<FYelkGlInstance> ItemRows;
	std::vector<FYelkGlInstance> Instances;
	FYelkGlInstanceBuffer InstanceBuffer;
	std::vector<FYelkGlSpriteCorner> SpriteCorners;
	FYelkInterfaceOverlay Overlay;
	// When the frame's draws were planned, and what the last frame cost the processor.
	std::chrono::steady_clock::time_point PlannedAt;
	FYelkGlRenderer::FFrameCost Cost;
	// What the interface textures hold.
	FYelkInterfaceOverlay UploadedOverlay;

	// OpenGL ignores the name 0 when deleting, so this also works for an Init that stopped half
	// way.
	~FImpl()
	{
		glDeleteProgram(MeshProgram);
		glDeleteProgram(SpriteProgram);
		glDeleteProgram(ResolveProgram);
		glDeleteProgram(LineProgram);
		glDeleteVertexArrays(1, &LineArray);
		glDeleteBuffers(1, &LineBuffer);
		glDeleteVertexArrays(1, &EmptyArray);
		glDeleteVertexArrays(1, &SpriteArray);
		glDeleteBuffers(1, &SpriteBuffer);
		FreeTargets();
	}

	void FreeTargets()
	{
		glDeleteFramebuffers(1, &SceneFramebuffer);
		glDeleteFramebuffers(1, &FrameFramebuffer);
		glDeleteTextures(1, &SceneColor);
		glDeleteRenderbuffers(1, &SceneDepth);
		glDeleteTextures(1, &FrameColor);
		glDeleteTextures(1, &InkTexture);
		glDeleteTextures(1, &ThroughTexture);
		// The zeroed names and size make the next MakeTargets build everything again. The kept
		// overlay is dropped because new textures hold none of its rows, so the next UploadOverlay
		// sends them all.
		SceneFramebuffer = FrameFramebuffer = SceneColor = SceneDepth = FrameColor = InkTexture = ThroughTexture = 0;
		UploadedOverlay = FYelkInterfaceOverlay();
		Width = Height = 0;
	}

	bool MakeTargets(int32 InWidth, int32 InHeight)
	{
		// The targets are reused as long as the size stays the same, so only a change of size pays
		// for new ones.
		if (InWidth == Width && InHeight == Height && SceneFramebuffer != 0)
		{
			return true;
		}
		FreeTargets();
		// Float channels can hold light above 1 and, in alpha, a distance, which bytes could not.
		SceneColor = MakeTexture(GL_RGBA32F, InWidth, InHeight, GL_RGBA, GL_FLOAT);
		glGenRenderbuffers(1, &SceneDepth);
		glBindRenderbuffer(GL_RENDERBUFFER, SceneDepth);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, InWidth, InHeight);
		glGenFramebuffers(1, &SceneFramebuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, SceneColor, 0);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, SceneDepth);
		const bool bSceneDone = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
		FrameColor = MakeTexture(GL_RGBA8, InWidth, InHeight, GL_RGBA, GL_UNSIGNED_BYTE);
		// These two act on FrameColor, which MakeTexture has left bound.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glGenFramebuffers(1, &FrameFramebuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, FrameFramebuffer);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FrameColor, 0);
		const bool bFrameDone = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
		InkTexture = MakeTexture(GL_RGBA8, InWidth, InHeight, GL_BGRA, GL_UNSIGNED_BYTE);
		ThroughTexture = MakeTexture(GL_RGBA8, InWidth, InHeight, GL_BGRA, GL_UNSIGNED_BYTE);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		// On failure all targets are freed and the size stays 0, so a later call tries again
		// instead of taking a half-made set for a finished one.
		if (!bSceneDone || !bFrameDone)
		{
			FreeTargets();
			return false;
		}
		Width = InWidth;
		Height = InHeight;
		return true;
	}

	// One section of a run for the items whose copy of it the view may
	// show (the software renderer's test): their rows go to the frame's
	// instances.
	void PlanMeshDraw(const FRun& Run, int32 Section, const FYelkRenderScene& Scene, const FYelkViewAxes& Axes, std::vector<FMeshDraw>& Out)
	{
		// The cache is asked before the view test, so a section whose items are all out of view
		// still counts as used and keeps its buffers.
		const FYelkGlMeshCache::FEntry& Entry = Meshes.Get(Run.Mesh->Primitive, Section, Run.Mesh->Sections[Section]);
		if (Entry.NumIndices == 0)
		{
			return;
		}
		// A draw can only name one unbroken range, so its instances are appended together from the
		// list's present end. With 40 instances listed and 3 of 5 items in view, it gets
		// FirstInstance 40 and NumInstances 3.
		FMeshDraw Draw{ Run.Mesh, Section, &Entry, int32(Instances.size()), 0 };
		for (int32 Item = Run.FirstItem; Item < Run.FirstItem + Run.NumItems; ++Item)
		{
			if (!YelkIsOutsideView(Entry.Bounds, Scene.Items[Item].ToWorld, Axes))
			{
				Instances.push_back(ItemRows[size_t(Item)]);
				++Draw.NumInstances;
			}
		}
		if (Draw.NumInstances > 0)
		{
			Out.push_back(Draw);
		}
	}

	// A planned section for its items; a two-sided opaque section once more
	// with its back faces, lit from their side.
	void DrawMesh(const FMeshDraw& Draw, const FYelkRenderScene& Scene, bool bBlended, bool bLocalLights)
	{
		const FYelkSceneMesh& Mesh = *Draw.Mesh;
		const int32 Section = Draw.Section;
		const bool bUnlit = Flag(Mesh.Unlit, Section);
		const bool bAdditive = bBlended && Mesh.Blends[Section] == BLEND_Additive;
		// Additive sections are never lit; the others are lit unless they are flagged unlit.
		const bool bLit = bBlended ? !bAdditive && !bUnlit : !bUnlit;
		YelkSetGlUniform(MeshProgram, "uLightMask", YelkGlLightMaskOf(Scene, Mesh.Primitive->LightingChannels));
		YelkSetGlUniform(MeshProgram, "uLit", bLit ? 1 : 0);
		YelkSetGlUniform(MeshProgram, "uLocalLights", bLocalLights ? 1 : 0);
		// Lit opaque corners take their colour bytes as they are; unlit ones
		// and blended ones their colour times the section's scale.
		YelkSetGlUniform(MeshProgram, "uColorScale", bBlended || bUnlit ? ColorScaleOf(Mesh, Section) : 1.0);
		YelkSetGlUniform(MeshProgram, "uFaceUp", bBlended ? 1 : 0);
		YelkSetGlUniform(MeshProgram, "uBlended", bBlended ? 1 : 0);
		const double OpacityScale = Mesh.OpacityScales.IsValidIndex(Section) ? Mesh.OpacityScales[Section] : 1.0;
		YelkSetGlUniform(MeshProgram, "uOpacity", FMath::Clamp(OpacityScale, 0.0, 0.999));
		glBindVertexArray(Draw.Entry->VertexArray);
		// The instance pointers are part of the section's vertex array, which other runs of the
		// same section share, so they are set again before each draw.
		InstanceBuffer.PointAt(Draw.FirstInstance);
		const GLsizei Count = Draw.Entry->NumIndices;
		if (bBlended)
		{
			// The colour is weighted by the source's alpha: 0.8 at 0.25 over a scene of 0.4 gives
			// 0.2 + 0.3 = 0.5 when translucent and 0.2 + 0.4 = 0.6 when additive. The factors 0
			// and 1 for alpha leave the target's own alpha alone, so the distance of the opaque
			// surface behind survives.
			glBlendFuncSeparate(GL_SRC_ALPHA, bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
			// Both faces of a blended section are drawn in one pass, whatever its two-sided flag
			// says.
			glDisable(GL_CULL_FACE);
			YelkSetGlUniform(MeshProgram, "uNormalSign", 1.0);
			glDrawElementsInstanced(GL_TRIANGLES, Count, GL_UNSIGNED_INT, nullptr, Draw.NumInstances);
			return;
		}
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		YelkSetGlUniform(MeshProgram, "uNormalSign", 1.0);
		glDrawElementsInstanced(GL_TRIANGLES, Count, GL_UNSIGNED_INT, nullptr, Draw.NumInstances);
		if (Flag(Mesh.TwoSided, Section))
		{
			// The second pass draws just the faces the first one dropped, so no triangle is drawn
			// twice.
			glCullFace(GL_FRONT);
			YelkSetGlUniform(MeshProgram, "uNormalSign", -1.0);
			glDrawElementsInstanced(GL_TRIANGLES, Count, GL_UNSIGNED_INT, nullptr, Draw.NumInstances);
		}
	}

	void DrawSprites(const FSpriteDraw& Draw)
	{
		if (Draw.Count == 0)
		{
			return;
		}
		glUseProgram(SpriteProgram);
		YelkSetGlUniform(SpriteProgram, "uLit", Draw.bLit ? 1 : 0);
		YelkSetGlUniform(SpriteProgram, "uLightMask", Draw.LightMask);
		glBindVertexArray(SpriteArray);
		glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
		glDisable(GL_CULL_FACE);
		glDrawArrays(GL_TRIANGLES, Draw.First, Draw.Count);
		// The next blended step may be a mesh, and DrawMesh sets uniforms and draws without
		// choosing a program, so the mesh program is put back.
		glUseProgram(MeshProgram);
	}

	// The debug lines after everything else, each group in its order: the
	// world's where no surface is nearer (writing their depth), the
	// foreground's over everything.
	void DrawLines(const UWorld* World, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect)
	{
		if (World == nullptr)
		{
			return;
		}
		YelkBuildGlLines(*World, Axes, Rect, NearPlane, Lines);
		if (Lines.World.empty() && Lines.Foreground.empty())
		{
			return;
		}
		glBindBuffer(GL_ARRAY_BUFFER, LineBuffer);
		// One buffer serves both groups: it is sized for the two together, then filled in two
		// parts. With 2 world lines of 6 corners each, the foreground's corners start at corner
		// 12.
		glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((Lines.World.size() + Lines.Foreground.size()) * sizeof(FYelkGlLineCorner)), nullptr,
			GL_STREAM_DRAW);
		glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(Lines.World.size() * sizeof(FYelkGlLineCorner)), Lines.World.data());
		glBufferSubData(GL_ARRAY_BUFFER, GLintptr(Lines.World.size() * sizeof(FYelkGlLineCorner)),
			GLsizeiptr(Lines.Foreground.size() * sizeof(FYelkGlLineCorner)), Lines.Foreground.data());
		glUseProgram(LineProgram);
		glBindVertexArray(LineArray);
		glDisable(GL_BLEND);
		glDisable(GL_CULL_FACE);
		glEnable(GL_DEPTH_TEST);
		// Accepting an equal depth lets a later line cover an earlier one at the same distance,
		// which GL_LESS would refuse.
		glDepthFunc(GL_LEQUAL);
		glDepthMask(GL_TRUE);
		glDrawArrays(GL_TRIANGLES, 0, GLsizei(Lines.World.size()));
		// With the depth test off OpenGL does not write depth either, so foreground lines cover
		// one another simply in their order.
		glDisable(GL_DEPTH_TEST);
		glDrawArrays(GL_TRIANGLES, GLint(Lines.World.size()), GLsizei(Lines.Foreground.size()));
		glDepthFunc(GL_LESS);
	}

	void DrawScene(const UWorld* World, const FYelkRenderScene& Scene, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect)
	{
		// Rounded down on each axis: an eye at X 70000 gives 65536, one at -10 gives -65536. When
		// the eye crosses a step, the placing rows change and are uploaded again.
		const FVector Anchor(std::floor(Axes.Location.X / AnchorStep) * AnchorStep, std::floor(Axes.Location.Y / AnchorStep) * AnchorStep,
			std::floor(Axes.Location.Z / AnchorStep) * AnchorStep);
		bool bLocalLights = false;
		for (const FYelkSceneLight& Light : Scene.Lights)
		{
			// One light that is not directional is enough to turn on the local lights for the
			// whole frame.
			bLocalLights = bLocalLights || Light.Kind != FYelkSceneLight::EKind::Directional;
		}
		std::vector<FRun> Runs;
		for (int32 Index = 0; Index < Scene.Items.Num(); ++Index)
		{
			// Only neighbours are joined. The same mesh further on starts a new run, which keeps
			// the scene's item order.
			if (!Runs.empty() && Runs.back().Mesh == Scene.Items[Index].Mesh)
			{
				++Runs.back().NumItems;
			}
			else
			{
				Runs.push_back(FRun{ Scene.Items[Index].Mesh, Index, 1 });
			}
		}
		ItemRows.resize(size_t(Scene.Items.Num()));
		for (int32 Index = 0; Index < Scene.Items.Num(); ++Index)
		{
			// One entry for each item, in item order, so that PlanMeshDraw can copy the rows for
			// every section without working them out again.
			ItemRows[size_t(Index)] = YelkGlInstanceOf(Scene.Items[Index].ToWorld, Anchor);
		}

		// What is drawn, in order: the opaque sections, then everything
		// blended over them (translucent and additive sections and soft
		// quads in item order), then the particles.
		Instances.clear();
		SpriteCorners.clear();
		std::vector<FMeshDraw> Opaque;
		std::vector<FMeshDraw> BlendedMeshes;
		std::vector<FSpriteDraw> Sprites;
		// Blended steps: a mesh draw (its index) or a sprite draw (its index, negative - 1).
		std::vector<int32> Blended;
		for (const FRun& Run : Runs)
		{
			for (int32 Section = 0; Section < Run.Mesh->Sections.Num(); ++Section)
			{
				if (!IsSprite(*Run.Mesh, Section) && !IsBlended(*Run.Mesh, Section))
				{
					PlanMeshDraw(Run, Section, Scene, Axes, Opaque);
				}
			}
		}
		for (const FRun& Run : Runs)
		{
			for (int32 Section = 0; Section < Run.Mesh->Sections.Num(); ++Section)
			{
				// A section with a sprite waits for the particle loop below even if its blend mode
				// is a blended one.
				if (!IsBlended(*Run.Mesh, Section) || IsSprite(*Run.Mesh, Section))
				{
					continue;
				}
				if (!Flag(Run.Mesh->SoftQuads, Section))
				{
					// PlanMeshDraw adds nothing when the section is empty or out of view; the
					// grown size tells that a draw was added, and its index is the old size.
					const size_t Before = BlendedMeshes.size();
					PlanMeshDraw(Run, Section, Scene, Axes, BlendedMeshes);
					if (BlendedMeshes.size() > Before)
					{
						Blended.push_back(int32(Before));
					}
					continue;
				}
				FSpriteDraw Draw;
				Draw.First = GLint(SpriteCorners.size());
				Draw.bLit = Run.Mesh->Blends[Section] != BLEND_Additive && !Flag(Run.Mesh->Unlit, Section);
				Draw.LightMask = YelkGlLightMaskOf(Scene, Run.Mesh->Primitive->LightingChannels);
				// The quads of the whole run go into one range, so they are drawn with a single
				// call.
				for (int32 Item = Run.FirstItem; Item < Run.FirstItem + Run.NumItems; ++Item)
				{
					YelkAddGlSoftQuads(*Run.Mesh, Section, Scene.Items[Item].ToWorld, Axes.Location, SpriteCorners);
				}
				Draw.Count = GLsizei(GLint(SpriteCorners.size()) - Draw.First);
				// Sprite draws 0, 1 and 2 become -1, -2 and -3, so none can be taken for mesh draw
				// 0. When drawing, -1 - (-3) gives 2 back.
				Blended.push_back(-1 - int32(Sprites.size()));
				Sprites.push_back(Draw);
			}
		}
		// Sprite draws from this index on are particles. They are not among the blended steps and
		// are drawn after them.
		const size_t FirstParticles = Sprites.size();
		for (const FYelkSceneDrawItem& Item : Scene.Items)
		{
			for (int32 Section = 0; Section < Item.Mesh->Sections.Num() && Section < Item.Mesh->Sprites.Num(); ++Section)
			{
				if (IsSprite(*Item.Mesh, Section))
				{
					FSpriteDraw Draw;
					Draw.First = GLint(SpriteCorners.size());
					Draw.bLit = true;
					Draw.LightMask = YelkGlLightMaskOf(Scene, Item.Mesh->Primitive->LightingChannels);
					YelkAddGlParticles(Item.Mesh->Sections[Section], *Item.Mesh->Sprites[Section], Item.ToWorld, Axes, NearPlane, SpriteCorners);
					Draw.Count = GLsizei(GLint(SpriteCorners.size()) - Draw.First);
					Sprites.push_back(Draw);
				}
			}
		}
		// DrawView ends the scene's processor time here, before the uploads and draw calls.
		PlannedAt = std::chrono::steady_clock::now();
		// The draws only hold offsets into this buffer, so the complete list has to be on the card
		// before the first of them.
		InstanceBuffer.Upload(Instances);
		glBindBuffer(GL_ARRAY_BUFFER, SpriteBuffer);
		glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(SpriteCorners.size() * sizeof(FYelkGlSpriteCorner)), SpriteCorners.data(), GL_STREAM_DRAW);

		glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer);
		glViewport(0, 0, Width, Height);
		// glClear obeys the scissor rectangle but not the viewport, so with the scissor off the
		// parts outside Rect are cleared as well.
		glDisable(GL_SCISSOR_TEST);
		// An alpha of 0 stands for no surface, so it has to be the clear value.
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClearDepth(1.0);
		// glClear leaves the depth buffer alone while depth writing is off.
		glDepthMask(GL_TRUE);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		// OpenGL counts rows from the bottom. In a frame 1080 high, a rectangle at Y 100 and 800
		// high has its lower edge at 1080 - 100 - 800 = 180.
		glViewport(Rect.X, Height - Rect.Y - Rect.Height, Rect.Width, Rect.Height);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LESS);
		// A face shows where its corners run counter-clockwise on screen.
		glFrontFace(GL_CCW);
		// The instance rows are relative to the anchor, so the shaders need the way from the eye
		// to the anchor to place them. It is subtracted here, where both positions are still in
		// world units.
		YelkSetGlSceneUniforms(SpriteProgram, Scene, Axes, Anchor - Axes.Location, NearPlane);
		YelkSetGlSceneUniforms(MeshProgram, Scene, Axes, Anchor - Axes.Location, NearPlane);
		// Opaque sections first, writing their depth.
		glDisable(GL_BLEND);
		for (const FMeshDraw& Draw : Opaque)
		{
			DrawMesh(Draw, Scene, false, bLocalLights);
		}
		// Then everything blended over them, depth tested but not written.
		glDepthMask(GL_FALSE);
		// Without depth writes the blended layers do not hide one another, so the order of the
		// steps alone decides how they stack.
		glEnable(GL_BLEND);
		for (const int32 Step : Blended)
		{
			if (Step >= 0)
			{
				DrawMesh(BlendedMeshes[size_t(Step)], Scene, true, bLocalLights);
			}
			else
			{
				DrawSprites(Sprites[size_t(-1 - Step)]);
			}
		}
		for (size_t Index = FirstParticles; Index < Sprites.size(); ++Index)
		{
			DrawSprites(Sprites[Index]);
		}
		// Writing is turned on again before the lines, whose world group stores its depth.
		glDepthMask(GL_TRUE);
		DrawLines(World, Axes, Rect);
		glDisable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		glBindVertexArray(0);
		// Has to come after the last draw, because the planned draws point at the cache's entries
		// and this call may erase some.
		Meshes.EndFrame();
	}

	// The scene's distances read back, for texts hidden behind surfaces.
	void ReadViewDepth(TArray<double>& OutDepth)
	{
		// The core profile reads whole pixels; the distance is their alpha.
		std::vector<float> Pixels(size_t(Width) * size_t(Height) * 4);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, SceneFramebuffer);
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		// The processor waits here until the card has finished the scene.
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_FLOAT, Pixels.data());
		OutDepth.SetNumZeroed(Width * Height);
		for (int32 Row = 0; Row < Height; ++Row)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				// OpenGL's first row is the bottom one, the view's is the top: at Height 4, row 0
				// is taken from row 3. The + 3 picks alpha out of the four floats.
				OutDepth[Row * Width + X] = Pixels[(size_t(Height - 1 - Row) * size_t(Width) + size_t(X)) * 4 + 3];
			}
		}
	}

	void Resolve(const FYelkRenderScene& Scene, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect)
	{
		// Relies on DrawScene having turned off blending, the depth test and culling, any of which
		// could alter or drop the triangle drawn here.
		glBindFramebuffer(GL_FRAMEBUFFER, FrameFramebuffer);
		glViewport(0, 0, Width, Height);
		glUseProgram(ResolveProgram);
		const GLuint P = ResolveProgram;
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, SceneColor);
		glActiveTexture(GL_TEXTURE1);
		glBindTexture(GL_TEXTURE_2D, InkTexture);
		glActiveTexture(GL_TEXTURE2);
		glBindTexture(GL_TEXTURE_2D, ThroughTexture);
		// Unit 0 is made active again, since the uploads elsewhere bind their textures to
		// whichever unit is active.
		glActiveTexture(GL_TEXTURE0);
		YelkSetGlUniform(P, "uScene", 0);
		YelkSetGlUniform(P, "uInk", 1);
		YelkSetGlUniform(P, "uThrough", 2);
		glUniform2i(glGetUniformLocation(P, "uSize"), Width, Height);
		glUniform4i(glGetUniformLocation(P, "uRect"), Rect.X, Rect.Y, Rect.Width, Rect.Height);
		YelkSetGlUniform(P, "uViewRight", Axes.Right);
		YelkSetGlUniform(P, "uViewUp", Axes.Up);
		YelkSetGlUniform(P, "uViewForward", Axes.Forward);
		glUniform2f(glGetUniformLocation(P, "uTanHalf"), float(Axes.TanHalfX), float(Axes.TanHalfY));
		YelkSetGlUniform(P, "uEyeHeight", Axes.Location.Z);
		YelkSetGlUniform(P, "uFog", Scene.Fog.bEnabled ? 1 : 0);
		YelkSetGlUniform(P, "uFogHeight", Scene.Fog.Height);
		YelkSetGlUniform(P, "uFogExtinction", Scene.Fog.Extinction);
		YelkSetGlUniform(P, "uFogFalloff", Scene.Fog.Falloff);
		YelkSetGlUniform(P, "uFogStart", Scene.Fog.StartDistance);
		YelkSetGlUniform(P, "uFogMaxOpacity", Scene.Fog.MaxOpacity);
		YelkSetGlUniform(P, "uFogColor", Scene.Fog.Color);
		YelkSetGlUniform(P, "uSky", Scene.bSkyAtmosphere ? 1 : 0);
		YelkSetGlUniform(P, "uSkyBrightness", Scene.SkyBrightness);
		YelkSetGlUniform(P, "uSkyHorizon", YelkStandinSkyHorizon);
		YelkSetGlUniform(P, "uSkyZenith", YelkStandinSkyZenith);
		YelkSetGlUniform(P, "uGroundHaze", YelkStandinGroundHaze);
		// With exposure and saturation at 1 and a white tint the look would change nothing, and
		// the shader is told so.
		const bool bLook = Scene.Post.ExposureScale != 1.0 || Scene.Post.Saturation != 1.0 || Scene.Post.Tint != FVector(1.0, 1.0, 1.0);
		YelkSetGlUniform(P, "uLook", bLook ? 1 : 0);
		YelkSetGlUniform(P, "uExposure", Scene.Post.ExposureScale);
		YelkSetGlUniform(P, "uSaturation", Scene.Post.Saturation);
		YelkSetGlUniform(P, "uTint", Scene.Post.Tint);
		glBindVertexArray(EmptyArray);
		// The bound array supplies no corner data, so the vertex shader has to work out the three
		// corners by itself.
		glDrawArrays(GL_TRIANGLES, 0, 3);
		glBindVertexArray(0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// The rows of a picture that differ from what the texture holds.
	void UploadChangedRows(GLuint Texture, const FYelkStandinImage& Picture, const FYelkStandinImage& Held, bool bAll)
	{
		glBindTexture(GL_TEXTURE_2D, Texture);
		const size_t RowBytes = size_t(Width) * sizeof(FColor);
		auto Changed = [&](int32 Row) {
			// When bAll is set the comparison is not reached, so Held may be empty or of another
			// size.
			return bAll || std::memcmp(&Picture.Pixels[Row * Width], &Held.Pixels[Row * Width], RowBytes) != 0;
		};
		int32 Row = 0;
		while (Row < Height)
		{
			if (!Changed(Row))
			{
				++Row;
				continue;
			}
			int32 End = Row + 1;
			while (End < Height && Changed(End))
			{
				++End;
			}
			// If rows 10 to 12 and row 500 changed, this runs twice. The rows keep their order, so
			// row 0 of the texture is the top of the picture, and GL_BGRA matches the order of
			// FColor's bytes.
			glTexSubImage2D(GL_TEXTURE_2D, 0, 0, Row, Width, End - Row, GL_BGRA, GL_UNSIGNED_BYTE, &Picture.Pixels[Row * Width]);
			Row = End;
		}
		glBindTexture(GL_TEXTURE_2D, 0);
	}

	// The interface's two pictures, only the rows that changed since the
	// last frame's (the HUD's numbers, a moving menu).
	void UploadOverlay()
	{
		if (Overlay.Ink.Pixels.Num() != Width * Height || Overlay.Through.Pixels.Num() != Width * Height)
		{
			return;
		}
		// After a change of size the kept pictures no longer fit the textures, and every row is
		// sent.
		const bool bAll = UploadedOverlay.Ink.Pixels.Num() != Width * Height || UploadedOverlay.Through.Pixels.Num() != Width * Height;
		glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
		UploadChangedRows(InkTexture, Overlay.Ink, UploadedOverlay.Ink, bAll);
		UploadChangedRows(ThroughTexture, Overlay.Through, UploadedOverlay.Through, bAll);
		// What was just uploaded becomes the record for the next comparison. The older pictures go
		// back to Overlay, where the next painting reuses their memory.
		std::swap(Overlay, UploadedOverlay);
	}
};

FYelkGlRenderer::FYelkGlRenderer() = default;

FYelkGlRenderer::~FYelkGlRenderer() = default;

bool FYelkGlRenderer::Init(FString* OutError)
{
	// An earlier renderer is let go first, so a failed Init leaves none behind.
	Impl.reset();
	auto Fail = [OutError](const FString& Why) {
		if (OutError != nullptr)
		{
			*OutError = Why;
		}
		return false;
	};
	// The version comes as major times 10 plus minor, so 3.3 is 33.
	if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
	{
		return Fail(FString::Printf(TEXT("OpenGL %d.%d, not 3.3"), epoxy_gl_version() / 10, epoxy_gl_version() % 10));
	}
	std::unique_ptr<FImpl> Made = std::make_unique<FImpl>();
	FString Error;
	// Each program is built only if the one before it succeeded. The first failure leaves all
	// later names at 0, so the single test of LineProgram covers the four, and Error still holds
	// that failure's text.
	Made->MeshProgram = YelkBuildGlProgram("StandinGlMesh.vert", "StandinGlMesh.frag", true, Error);
	if (Made->MeshProgram != 0)
	{
		Made->SpriteProgram = YelkBuildGlProgram("StandinGlSprite.vert", "StandinGlSprite.frag", true, Error);
	}
	if (Made->SpriteProgram != 0)
	{
		Made->ResolveProgram = YelkBuildGlProgram("StandinGlResolve.vert", "StandinGlResolve.frag", false, Error);
	}
	if (Made->ResolveProgram != 0)
	{
		Made->LineProgram = YelkBuildGlProgram("StandinGlLine.vert", "StandinGlLine.frag", false, Error);
	}
	if (Made->LineProgram == 0)
	{
		return Fail(Error);
	}
	glGenVertexArrays(1, &Made->EmptyArray);
	glGenBuffers(1, &Made->SpriteBuffer);
	glGenVertexArrays(1, &Made->SpriteArray);
	glBindVertexArray(Made->SpriteArray);
	// Each attribute pointer below records the buffer bound at that moment. DrawScene can
	// therefore refill the sprite buffer every frame without describing its layout again.
	glBindBuffer(GL_ARRAY_BUFFER, Made->SpriteBuffer);
	const GLsizei Stride = sizeof(FYelkGlSpriteCorner);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(offsetof(FYelkGlSpriteCorner, Eye)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(offsetof(FYelkGlSpriteCorner, Centre)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(offsetof(FYelkGlSpriteCorner, Color)));
	glEnableVertexAttribArray(3);
	glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(offsetof(FYelkGlSpriteCorner, Shape)));
	glBindVertexArray(0);
	glGenBuffers(1, &Made->LineBuffer);
	glGenVertexArrays(1, &Made->LineArray);
	glBindVertexArray(Made->LineArray);
	glBindBuffer(GL_ARRAY_BUFFER, Made->LineBuffer);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(FYelkGlLineCorner), reinterpret_cast<const void*>(offsetof(FYelkGlLineCorner, Clip)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(FYelkGlLineCorner), reinterpret_cast<const void*>(offsetof(FYelkGlLineCorner, Color)));
	glBindVertexArray(0);
	const GLubyte* Renderer = glGetString(GL_RENDERER);
	const GLubyte* Version = glGetString(GL_VERSION);
	Made->Description = FString::Printf(TEXT("%s, %s"), *FString(Renderer != nullptr ? reinterpret_cast<const char*>(Renderer) : "?"),
		*FString(Version != nullptr ? reinterpret_cast<const char*>(Version) : "?"));
	Impl = std::move(Made);
	return true;
}

FString FYelkGlRenderer::GetDescription() const
{
	return Impl != nullptr ? Impl->Description : FString();
}

bool FYelkGlRenderer::DrawFrame(const UWorld* World, int32 Width, int32 Height, bool bShowUI)
{
	FYelkStandinView View;
	if (!YelkMakePlayerView(World, Width, Height, View))
	{
		// No player: the sky alone, as the software renderer's frame shows.
		View.Width = Width;
		View.Height = Height;
	}
	return DrawView(World, View, bShowUI);
}

FYelkGlRenderer::FFrameCost FYelkGlRenderer::GetLastFrameCost() const
{
	return Impl != nullptr ? Impl->Cost : FFrameCost();
}

int64 FYelkGlRenderer::GetMeshUploads() const
{
	return Impl != nullptr ? Impl->Meshes.GetUploads() : 0;
}

bool FYelkGlRenderer::DrawView(const UWorld* World, const FYelkStandinView& View, bool bShowUI)
{
	// The order matters: Impl is tested before it is used, and the size before MakeTargets
	// allocates anything for it.
	if (Impl == nullptr || View.Width < 1 || View.Height < 1 || View.Width > MaxSide || View.Height > MaxSide ||
		!Impl->MakeTargets(View.Width, View.Height))
	{
		return false;
	}
	const auto Start = std::chrono::steady_clock::now();
	const FYelkDrawnRect Rect = YelkDrawnRectOf(View);
	// The axes are made for the size of the drawn rectangle, which may be smaller than the view.
	const FYelkViewAxes Axes = YelkViewAxesOf(View, Rect.Width, Rect.Height);
	FYelkRenderScene Scene;
	if (World != nullptr)
	{
		YelkGatherRenderScene(*World, View, Scene);
	}
	// Without a world the scene is empty, but this still clears the targets that Resolve reads.
	Impl->DrawScene(World, Scene, Axes, Rect);
	// Texts hide behind what stands in front of them: only then does the
	// frame wait for the scene's distances.
	TArray<double> ViewDepth;
	const bool bTexts = YelkWorldHasTextRenders(World);
	if (bTexts)
	{
		// Has to stand between the drawing of the scene and the painting of the texts, which are
		// tested against these distances.
		Impl->ReadViewDepth(ViewDepth);
	}
	const auto Painting = std::chrono::steady_clock::now();
	YelkPaintInterfaceOverlay(World, View, bShowUI, bTexts ? &ViewDepth : nullptr, Impl->Overlay);
	// Covers gathering and planning only. The draw calls and the wait for the distances fall
	// between the two measured spans and count in neither.
	Impl->Cost.SceneSeconds = std::chrono::duration<double>(Impl->PlannedAt - Start).count();
	Impl->Cost.InterfaceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Painting).count();
	Impl->UploadOverlay();
	Impl->Resolve(Scene, Axes, Rect);
	return true;
}

void FYelkGlRenderer::ShowFrame(int32 OutWidth, int32 OutHeight, int32 X, int32 Y, int32 W, int32 H) const
{
	// The window is cleared before the test for a frame, so it turns black when there is none, and
	// the frame gets black borders when it does not fill the window.
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	glViewport(0, 0, OutWidth, OutHeight);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	if (Impl == nullptr || Impl->FrameFramebuffer == 0)
	{
		return;
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->FrameFramebuffer);
	// Y counts from the window's top, OpenGL from its bottom: with OutHeight 900, Y 20 and H 800
	// the lower edge is at 80.
	const GLint Bottom = OutHeight - Y - H;
	const bool bSameSize = W == Impl->Width && H == Impl->Height;
	// At equal size each pixel is copied as it is; otherwise neighbours are mixed to fit the new
	// size.
	glBlitFramebuffer(0, 0, Impl->Width, Impl->Height, X, Bottom, X + W, Bottom + H, GL_COLOR_BUFFER_BIT, bSameSize ? GL_NEAREST : GL_LINEAR);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

namespace
{
	// The bound read framebuffer's pixels, rows from the top.
	void ReadPixels(int32 Width, int32 Height, FYelkStandinImage& OutImage)
	{
		std::vector<uint8> Bytes(size_t(Width) * size_t(Height) * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Bytes.data());
		OutImage.Width = Width;
		OutImage.Height = Height;
		OutImage.Pixels.SetNum(Width * Height);
		for (int32 Row = 0; Row < Height; ++Row)
		{
			// The rows come from the bottom up and are turned over, so the last row read becomes
			// row 0.
			const uint8* Source = &Bytes[size_t(Height - 1 - Row) * size_t(Width) * 4];
			for (int32 X = 0; X < Width; ++X)
			{
				OutImage.Pixels[Row * Width + X] = FColor(Source[X * 4], Source[X * 4 + 1], Source[X * 4 + 2], 255);
			}
		}
	}
}

void FYelkGlRenderer::WaitForCard() const
{
	// Returns only when the card has completed all commands given so far, so a time taken
	// afterwards includes its work.
	glFinish();
}

bool FYelkGlRenderer::ReadFrame(FYelkStandinImage& OutImage) const
{
	// Emptied first, so a failed call does not leave an old picture with the caller.
	OutImage = FYelkStandinImage();
	if (Impl == nullptr || Impl->FrameFramebuffer == 0)
	{
		return false;
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->FrameFramebuffer);
	ReadPixels(Impl->Width, Impl->Height, OutImage);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	return true;
}

bool FYelkGlRenderer::ReadWindow(int32 OutWidth, int32 OutHeight, int32 X, int32 Y, int32 W, int32 H, FYelkStandinImage& OutImage) const
{
	OutImage = FYelkStandinImage();
	if (OutWidth <= 0 || OutHeight <= 0 || OutWidth > MaxSide || OutHeight > MaxSide)
	{
		return false;
	}
	// The frame is drawn into the window's back buffer again before it is read, because a swap of
	// buffers leaves the contents of the back buffer undefined.
	ShowFrame(OutWidth, OutHeight, X, Y, W, H);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	glReadBuffer(GL_BACK);
	ReadPixels(OutWidth, OutHeight, OutImage);
	return true;
}
