#pragma once
// The OpenGL entry points beyond 1.1 that the renderers use, looked up at run time once a context
// is current. One process-wide table: every LoadGLExtensions overwrites all of it with what the
// current context offers, and a name the driver lacks stays null. Code calls the entry points by
// their OpenGL names (glBindBuffer, glUseProgram, ...); each name stands for its table pointer.
//
// The entry points that are not tested before use (all but glGenBuffers and wglSwapIntervalEXT)
// may only be reached where the driver offers them. The names are macros for the table's
// pointers, so no file may define GL_GLEXT_PROTOTYPES (the prototypes would clash with them).
#include "platform/wgl/wglext.h"
#include "platform/wgl/wingdi.h"

#include <GL/gl.h>
#include <GL/glext.h>

// Buffer objects.
extern PFNGLGENBUFFERSPROC pfn_glGenBuffers;
extern PFNGLBINDBUFFERPROC pfn_glBindBuffer;
extern PFNGLBUFFERDATAPROC pfn_glBufferData;
extern PFNGLDELETEBUFFERSPROC pfn_glDeleteBuffers;
extern PFNGLGETBUFFERPARAMETERIVPROC pfn_glGetBufferParameteriv;
extern PFNGLMAPBUFFERPROC pfn_glMapBuffer;
extern PFNGLUNMAPBUFFERPROC pfn_glUnmapBuffer;
// Generic vertex attributes.
extern PFNGLENABLEVERTEXATTRIBARRAYPROC pfn_glEnableVertexAttribArray;
extern PFNGLDISABLEVERTEXATTRIBARRAYPROC pfn_glDisableVertexAttribArray;
extern PFNGLVERTEXATTRIBPOINTERPROC pfn_glVertexAttribPointer;
// Vertex array objects.
extern PFNGLGENVERTEXARRAYSPROC pfn_glGenVertexArrays;
extern PFNGLDELETEVERTEXARRAYSPROC pfn_glDeleteVertexArrays;
extern PFNGLBINDVERTEXARRAYPROC pfn_glBindVertexArray;
// Shaders.
extern PFNGLCREATESHADERPROC pfn_glCreateShader;
extern PFNGLDELETESHADERPROC pfn_glDeleteShader;
extern PFNGLSHADERSOURCEPROC pfn_glShaderSource;
extern PFNGLCOMPILESHADERPROC pfn_glCompileShader;
extern PFNGLGETSHADERIVPROC pfn_glGetShaderiv;
extern PFNGLGETSHADERINFOLOGPROC pfn_glGetShaderInfoLog;
// Programs.
extern PFNGLCREATEPROGRAMPROC pfn_glCreateProgram;
extern PFNGLATTACHSHADERPROC pfn_glAttachShader;
extern PFNGLLINKPROGRAMPROC pfn_glLinkProgram;
extern PFNGLVALIDATEPROGRAMPROC pfn_glValidateProgram;
extern PFNGLUSEPROGRAMPROC pfn_glUseProgram;
extern PFNGLDELETEPROGRAMPROC pfn_glDeleteProgram;
// Uniforms.
extern PFNGLGETUNIFORMLOCATIONPROC pfn_glGetUniformLocation;
extern PFNGLUNIFORMMATRIX4FVPROC pfn_glUniformMatrix4fv;
extern PFNGLUNIFORM1IPROC pfn_glUniform1i;
extern PFNGLUNIFORM1FPROC pfn_glUniform1f;
extern PFNGLUNIFORM4FPROC pfn_glUniform4f;
extern PFNGLUNIFORM4FVPROC pfn_glUniform4fv;
// Window system.
extern PFNWGLSWAPINTERVALEXTPROC pfn_wglSwapIntervalEXT;

// Loads every pointer of the table through wglGetProcAddress from the current context.
void LoadGLExtensions();

#define glGenBuffers pfn_glGenBuffers
#define glBindBuffer pfn_glBindBuffer
#define glBufferData pfn_glBufferData
#define glDeleteBuffers pfn_glDeleteBuffers
#define glGetBufferParameteriv pfn_glGetBufferParameteriv
#define glMapBuffer pfn_glMapBuffer
#define glUnmapBuffer pfn_glUnmapBuffer
#define glEnableVertexAttribArray pfn_glEnableVertexAttribArray
#define glDisableVertexAttribArray pfn_glDisableVertexAttribArray
#define glVertexAttribPointer pfn_glVertexAttribPointer
#define glGenVertexArrays pfn_glGenVertexArrays
#define glDeleteVertexArrays pfn_glDeleteVertexArrays
#define glBindVertexArray pfn_glBindVertexArray
#define glCreateShader pfn_glCreateShader
#define glDeleteShader pfn_glDeleteShader
#define glShaderSource pfn_glShaderSource
#define glCompileShader pfn_glCompileShader
#define glGetShaderiv pfn_glGetShaderiv
#define glGetShaderInfoLog pfn_glGetShaderInfoLog
#define glCreateProgram pfn_glCreateProgram
#define glAttachShader pfn_glAttachShader
#define glLinkProgram pfn_glLinkProgram
#define glValidateProgram pfn_glValidateProgram
#define glUseProgram pfn_glUseProgram
#define glDeleteProgram pfn_glDeleteProgram
#define glGetUniformLocation pfn_glGetUniformLocation
#define glUniformMatrix4fv pfn_glUniformMatrix4fv
#define glUniform1i pfn_glUniform1i
#define glUniform1f pfn_glUniform1f
#define glUniform4f pfn_glUniform4f
#define glUniform4fv pfn_glUniform4fv
#define wglSwapIntervalEXT pfn_wglSwapIntervalEXT
