/*
 * Turns an item's transform into the float rows a shader reads per instance, and keeps a frame's
 * rows in one buffer on the card. Upload compares the new list byte by byte with the copy kept
 * from the call before and sends what differs. PointAt then aims the bound vertex array at the
 * first instance of a draw, so it has to come after the Upload that made the buffer.
 */
#include "Standin/GL/StandinGlInstances.h"

#include <cmath>
#include <cstddef>
#include <cstring>

FYelkGlInstance YelkGlInstanceOf(const FTransform& ToWorld, const FVector& Anchor)
{
	// The anchor is taken off before the rows are cast to float, so a position far from the
	// world's origin keeps its fine digits.
	const FVector Origin = ToWorld.TransformPosition(FVector::ZeroVector) - Anchor;
	const FVector Scale = ToWorld.GetScale3D();
	auto Inverse = [](double S) { return std::fabs(S) < 1e-8 ? 0.0 : 1.0 / S; };
	const FVector InverseScale(Inverse(Scale.X), Inverse(Scale.Y), Inverse(Scale.Z));
	const FVector Columns[3] = { ToWorld.TransformVector(FVector(1.0, 0.0, 0.0)), ToWorld.TransformVector(FVector(0.0, 1.0, 0.0)),
		ToWorld.TransformVector(FVector(0.0, 0.0, 1.0)) };
	// Dividing by the scale keeps normals at right angles to an unevenly scaled surface: a scale
	// of 2 on X gives that column a length of 0.5.
	const FVector NormalColumns[3] = { ToWorld.GetRotation().RotateVector(FVector(InverseScale.X, 0.0, 0.0)),
		ToWorld.GetRotation().RotateVector(FVector(0.0, InverseScale.Y, 0.0)),
		ToWorld.GetRotation().RotateVector(FVector(0.0, 0.0, InverseScale.Z)) };
	FYelkGlInstance Instance;
	const double OriginAxes[3] = { Origin.X, Origin.Y, Origin.Z };
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Column = 0; Column < 3; ++Column)
		{
			const double Values[3] = { Columns[Column].X, Columns[Column].Y, Columns[Column].Z };
			const double Normals[3] = { NormalColumns[Column].X, NormalColumns[Column].Y, NormalColumns[Column].Z };
			// The columns are written out by rows, so that one row times (x, y, z, 1) gives one
			// coordinate.
			Instance.Rows[Row][Column] = float(Values[Row]);
			Instance.NormalRows[Row][Column] = float(Normals[Row]);
		}
		Instance.Rows[Row][3] = float(OriginAxes[Row]);
		Instance.NormalRows[Row][3] = 0.0f;
	}
	return Instance;
}

FYelkGlInstanceBuffer::~FYelkGlInstanceBuffer()
{
	glDeleteBuffers(1, &Buffer);
}

void FYelkGlInstanceBuffer::Upload(const std::vector<FYelkGlInstance>& Instances)
{
	if (Buffer == 0)
	{
		glGenBuffers(1, &Buffer);
	}
	glBindBuffer(GL_ARRAY_BUFFER, Buffer);
	const size_t Bytes = Instances.size() * sizeof(FYelkGlInstance);
	// A new count needs new storage; with an equal count the buffer already has the room, and
	// parts of it can be overwritten.
	if (Instances.size() != Uploaded.size())
	{
		glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Bytes), Instances.data(), GL_DYNAMIC_DRAW);
	}
	else
	{
		// Runs of changed instances, each its own upload.
		size_t Index = 0;
		while (Index < Instances.size())
		{
			if (std::memcmp(&Instances[Index], &Uploaded[Index], sizeof(FYelkGlInstance)) == 0)
			{
				++Index;
				continue;
			}
			// If instances 2, 3 and 7 changed, this makes two uploads, one for 2 and 3 and one for
			// 7.
			size_t End = Index + 1;
			while (End < Instances.size() && std::memcmp(&Instances[End], &Uploaded[End], sizeof(FYelkGlInstance)) != 0)
			{
				++End;
			}
			glBufferSubData(GL_ARRAY_BUFFER, GLintptr(Index * sizeof(FYelkGlInstance)), GLsizeiptr((End - Index) * sizeof(FYelkGlInstance)),
				&Instances[Index]);
			Index = End;
		}
	}
	Uploaded = Instances;
}

void FYelkGlInstanceBuffer::PointAt(int32 FirstInstance) const
{
	glBindBuffer(GL_ARRAY_BUFFER, Buffer);
	for (int32 Row = 0; Row < 3; ++Row)
	{
		// The first instance is reached through the attributes' offsets, since OpenGL 3.3 has no
		// draw call that takes a base instance.
		const size_t Base = size_t(FirstInstance) * sizeof(FYelkGlInstance);
		glEnableVertexAttribArray(GLuint(3 + Row));
		glVertexAttribPointer(GLuint(3 + Row), 4, GL_FLOAT, GL_FALSE, sizeof(FYelkGlInstance),
			reinterpret_cast<const void*>(Base + offsetof(FYelkGlInstance, Rows) + size_t(Row) * 4 * sizeof(float)));
		glVertexAttribDivisor(GLuint(3 + Row), 1);
		glEnableVertexAttribArray(GLuint(6 + Row));
		glVertexAttribPointer(GLuint(6 + Row), 3, GL_FLOAT, GL_FALSE, sizeof(FYelkGlInstance),
			reinterpret_cast<const void*>(Base + offsetof(FYelkGlInstance, NormalRows) + size_t(Row) * 4 * sizeof(float)));
		glVertexAttribDivisor(GLuint(6 + Row), 1);
	}
}
