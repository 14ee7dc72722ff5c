#pragma once
// Creating and refilling the vertex and index buffers of the display code. Both need a current
// context and the entry points of LoadGLExtensions.
//
// The callers' pattern: UpdateGLBuffer with the buffer they hold; when that fails, delete the old
// buffer (if any) and CreateGLBuffer with id 0; when either of a vertex and index pair ends up 0,
// delete the other as well and keep none.
#include "render/glextensions.h"

// Fills buffer id (a new one when id is 0) with size bytes from data for target
// (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER), usage GL_DYNAMIC_DRAW, and unbinds target.
// Returns the buffer's name, or 0 when buffer objects are not offered, no name could be made, or
// the driver did not allocate the store at that size; in the last case the buffer, also one passed
// in, is deleted. Stores of 2 GiB and more cannot be confirmed and count as not allocated.
GLuint CreateGLBuffer(GLuint id, const void* data, GLsizeiptr size, GLenum target);

// Overwrites the whole store of buffer id when it holds exactly size bytes, through a write-only
// mapping. False, with the buffer unchanged, when id is 0, the size differs (the caller then makes
// a new buffer), data is null, the mapping fails or buffer objects are not offered.
bool UpdateGLBuffer(GLuint id, const void* data, GLsizeiptr size);
