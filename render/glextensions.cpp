/*
 * Defines the process-wide table of OpenGL function pointers and fills it from the current
 * context. Renderer code reaches the table through macros carrying the OpenGL names, so a call
 * such as glBindBuffer goes through the pointer held here. A new entry point needs four matching
 * additions: the extern declaration and the macro in the header, and the definition and the Load
 * line here.
 */
#include "render/glextensions.h"

// Null until the first LoadGLExtensions, which is how the buffer creation code can test
// glGenBuffers and give up early. Calling through any other pointer before that is a call through
// null.
PFNGLGENBUFFERSPROC pfn_glGenBuffers = nullptr;
PFNGLBINDBUFFERPROC pfn_glBindBuffer = nullptr;
PFNGLBUFFERDATAPROC pfn_glBufferData = nullptr;
PFNGLDELETEBUFFERSPROC pfn_glDeleteBuffers = nullptr;
PFNGLGETBUFFERPARAMETERIVPROC pfn_glGetBufferParameteriv = nullptr;
PFNGLMAPBUFFERPROC pfn_glMapBuffer = nullptr;
PFNGLUNMAPBUFFERPROC pfn_glUnmapBuffer = nullptr;
PFNGLENABLEVERTEXATTRIBARRAYPROC pfn_glEnableVertexAttribArray = nullptr;
PFNGLDISABLEVERTEXATTRIBARRAYPROC pfn_glDisableVertexAttribArray = nullptr;
PFNGLVERTEXATTRIBPOINTERPROC pfn_glVertexAttribPointer = nullptr;
PFNGLGENVERTEXARRAYSPROC pfn_glGenVertexArrays = nullptr;
PFNGLDELETEVERTEXARRAYSPROC pfn_glDeleteVertexArrays = nullptr;
PFNGLBINDVERTEXARRAYPROC pfn_glBindVertexArray = nullptr;
PFNGLCREATESHADERPROC pfn_glCreateShader = nullptr;
PFNGLDELETESHADERPROC pfn_glDeleteShader = nullptr;
PFNGLSHADERSOURCEPROC pfn_glShaderSource = nullptr;
PFNGLCOMPILESHADERPROC pfn_glCompileShader = nullptr;
PFNGLGETSHADERIVPROC pfn_glGetShaderiv = nullptr;
PFNGLGETSHADERINFOLOGPROC pfn_glGetShaderInfoLog = nullptr;
PFNGLCREATEPROGRAMPROC pfn_glCreateProgram = nullptr;
PFNGLATTACHSHADERPROC pfn_glAttachShader = nullptr;
PFNGLLINKPROGRAMPROC pfn_glLinkProgram = nullptr;
PFNGLVALIDATEPROGRAMPROC pfn_glValidateProgram = nullptr;
PFNGLUSEPROGRAMPROC pfn_glUseProgram = nullptr;
PFNGLDELETEPROGRAMPROC pfn_glDeleteProgram = nullptr;
PFNGLGETUNIFORMLOCATIONPROC pfn_glGetUniformLocation = nullptr;
PFNGLUNIFORMMATRIX4FVPROC pfn_glUniformMatrix4fv = nullptr;
PFNGLUNIFORM1IPROC pfn_glUniform1i = nullptr;
PFNGLUNIFORM1FPROC pfn_glUniform1f = nullptr;
PFNGLUNIFORM4FPROC pfn_glUniform4f = nullptr;
PFNGLUNIFORM4FVPROC pfn_glUniform4fv = nullptr;
PFNWGLSWAPINTERVALEXTPROC pfn_wglSwapIntervalEXT = nullptr;

namespace
{

// Takes the function type from the table entry, so the cast always fits the declared pointer.
// Nothing checks that the name belongs to that entry: a mismatched pair compiles and then calls
// the wrong function.
template <typename tFunction>
void Load(tFunction& pointer, const char* name)
{
    pointer = reinterpret_cast<tFunction>(wglGetProcAddress(name));
}

} // namespace

// Needs a current context, since wglGetProcAddress answers null without one and the table would be
// overwritten with nulls. Failures are not reported; a caller sees them only as null pointers.
void LoadGLExtensions()
{
    // The macros do not reach into string literals, so the quoted text remains the real OpenGL
    // name that the driver looks up.
    Load(pfn_glGenBuffers, "glGenBuffers");
    Load(pfn_glBindBuffer, "glBindBuffer");
    Load(pfn_glBufferData, "glBufferData");
    Load(pfn_glDeleteBuffers, "glDeleteBuffers");
    Load(pfn_glGetBufferParameteriv, "glGetBufferParameteriv");
    Load(pfn_glMapBuffer, "glMapBuffer");
    Load(pfn_glUnmapBuffer, "glUnmapBuffer");
    Load(pfn_glEnableVertexAttribArray, "glEnableVertexAttribArray");
    Load(pfn_glDisableVertexAttribArray, "glDisableVertexAttribArray");
    Load(pfn_glVertexAttribPointer, "glVertexAttribPointer");
    Load(pfn_glGenVertexArrays, "glGenVertexArrays");
    Load(pfn_glDeleteVertexArrays, "glDeleteVertexArrays");
    Load(pfn_glBindVertexArray, "glBindVertexArray");
    Load(pfn_glCreateShader, "glCreateShader");
    Load(pfn_glDeleteShader, "glDeleteShader");
    Load(pfn_glShaderSource, "glShaderSource");
    Load(pfn_glCompileShader, "glCompileShader");
    Load(pfn_glGetShaderiv, "glGetShaderiv");
    Load(pfn_glGetShaderInfoLog, "glGetShaderInfoLog");
    Load(pfn_glCreateProgram, "glCreateProgram");
    Load(pfn_glAttachShader, "glAttachShader");
    Load(pfn_glLinkProgram, "glLinkProgram");
    Load(pfn_glValidateProgram, "glValidateProgram");
    Load(pfn_glUseProgram, "glUseProgram");
    Load(pfn_glDeleteProgram, "glDeleteProgram");
    Load(pfn_glGetUniformLocation, "glGetUniformLocation");
    Load(pfn_glUniformMatrix4fv, "glUniformMatrix4fv");
    Load(pfn_glUniform1i, "glUniform1i");
    Load(pfn_glUniform1f, "glUniform1f");
    Load(pfn_glUniform4f, "glUniform4f");
    Load(pfn_glUniform4fv, "glUniform4fv");
    // A window-system extension, not part of OpenGL itself, but found through the same lookup.
    Load(pfn_wglSwapIntervalEXT, "wglSwapIntervalEXT");
}
