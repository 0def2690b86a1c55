// clang-format off
#include <GL/glew.h> // before every other OpenGL header
// clang-format on
#include "about/shader_gl.h"

#include "effects/geometry/shader_program.h"
#include "effects/shader_renderer.h"
#include "platform/api/run_time_files.h"

#include <QImage>
#include <array>
#include <iostream>
#include <string_view>

namespace about {

namespace {

// glGetProgramInfoLog writes at most this many characters including the terminator, so a longer
// log is cut short and the array still ends in a zero.
constexpr GLsizei kLinkLogSize = 512; // the link log read on failure, zero included

// A linked program of the two stages with the attributes bound, or 0 (the
// stages are deleted either way: a linked program keeps what it needs).
GLuint Link(GLuint vertex, GLuint fragment, QuadAttributes attributes)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Location 0 is always bound to "position" and location 1 to "texcoord" only for
    // PositionAndTexcoord; bindings take effect only at link time, so they must come before
    // glLinkProgram.
    glBindAttribLocation(program, 0, "position");
    if (attributes == QuadAttributes::PositionAndTexcoord)
        glBindAttribLocation(program, 1, "texcoord");
    glLinkProgram(program);
    // Deleting attached stages only flags them; they are freed with the program, so callers must
    // not touch vertex or fragment after Link returns, whether it succeeds or fails.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    // Value-initialised, so the log is still a terminated string if the driver writes nothing.
    std::array<char, kLinkLogSize> log{};
    glGetProgramInfoLog(program, kLinkLogSize, nullptr, log.data());
    std::cerr << "Link error: " << log.data() << '\n';
    glDeleteProgram(program);
    return 0;
}

} // namespace

// The length is passed explicitly, so GL reads exactly source.size() characters. A true result
// from PrintShaderInfoLog keeps the shader; false deletes it and yields 0. Its label says "vertex
// stage" only for GL_VERTEX_SHADER and "fragment stage" for any other stage.
unsigned CompileGlslStage(unsigned stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    if (shader == 0)
        return 0;
    const GLchar* text = source.c_str();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    if (PrintShaderInfoLog(shader, stage == GL_VERTEX_SHADER ? "vertex stage" : "fragment stage"))
        return shader;
    glDeleteShader(shader);
    return 0;
}

// On any failure this returns false and leaves program untouched. The old program is deleted and
// replaced only after the new one has linked, so a broken shader file keeps the previous program
// in use.
bool LoadProgram(unsigned& program, const std::string& vertexPath, const std::string& fragmentPath,
                 QuadAttributes attributes)
{
    const std::string vertexText = ReadTextFile(vertexPath);
    const std::string fragmentText = ReadTextFile(fragmentPath);
    // An empty file is treated the same as an unreadable one.
    if (vertexText.empty() || fragmentText.empty())
        return false;
    const GLuint vertex = CompileGlslStage(GL_VERTEX_SHADER, vertexText);
    const GLuint fragment = CompileGlslStage(GL_FRAGMENT_SHADER, fragmentText);
    // One stage may have compiled while the other failed, so both names are deleted.
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex); // 0 is ignored
        glDeleteShader(fragment);
        return false;
    }
    const GLuint linked = Link(vertex, fragment, attributes);
    if (linked == 0)
        return false;
    DeleteProgram(program);
    program = linked;
    return true;
}

// If the query writes nothing, side stays 0. LoadTexture then scales to 0 x 0, gets a null image
// and fails.
int MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

bool LoadTexture(unsigned& texture, const QString& path)
{
    QImage picture = platform::ReadPictureFile(path);
    if (picture.isNull())
        return false;
    // Upload what glTexImage2D will read: packed 32-bit rows (bytes blue,
    // green, red, alpha) of exactly width x height pixels, within the
    // implementation's limit.
    const int limit = MaxTextureSide();
    // Only oversized pictures are scaled down, keeping their aspect ratio. For example, with a
    // limit of 4096, an 8000 x 2000 picture becomes 4096 x 1024.
    if (picture.width() > limit || picture.height() > limit)
        picture = picture.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.convertTo(QImage::Format_ARGB32);
    // The unpack state set below expects tightly packed rows, so any layout with row padding is
    // refused rather than uploaded skewed.
    if (picture.isNull() || picture.bytesPerLine() != picture.width() * 4)
        return false;

    GLuint loaded = 0;
    glGenTextures(1, &loaded);
    glBindTexture(GL_TEXTURE_2D, loaded);
    // Pushing and popping the client pixel-store state restores the caller's unpack settings after
    // the upload.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 picture.constBits());
    glPopClientAttrib();
    // The default minification filter uses mipmaps, and only level 0 exists. Setting GL_LINEAR
    // keeps the texture complete, so it samples correctly instead of as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The old texture is released only after the new one is fully made.
    DeleteTexture(texture);
    texture = loaded;
    return true;
}

// The name is reset to 0, so a repeated call deletes nothing.
void DeleteProgram(unsigned& program)
{
    if (program != 0)
        glDeleteProgram(program);
    program = 0;
}

void DeleteTexture(unsigned& texture)
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
}

// This is a linear scan over the active uniforms. Names longer than 63 characters are truncated
// and can never match. A uniform the linker dropped is not active, so the result is 0.
unsigned ActiveUniformType(unsigned program, const char* name)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        std::array<GLchar, 64> active{};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(active.size()), nullptr,
                           &size, &type, active.data());
        if (std::string_view(active.data()) == name)
            return type;
    }
    return 0;
}

// A program of 0 returns the default-constructed uniforms unchanged. Absent names get location -1
// from glGetUniformLocation.
ShaderUniforms ShaderUniforms::Of(unsigned program)
{
    ShaderUniforms uniforms;
    if (program == 0)
        return uniforms;
    uniforms.time = glGetUniformLocation(program, "iTime");
    uniforms.resolution = glGetUniformLocation(program, "iResolution");
    uniforms.mouse = glGetUniformLocation(program, "iMouse");
    uniforms.channel0 = glGetUniformLocation(program, "iChannel0");
    const GLenum resolution = ActiveUniformType(program, "iResolution");
    // For example, a vec3 iResolution gives 3. Any other type, or a missing uniform, gives 0, and
    // SetResolution then sends nothing.
    uniforms.resolutionComponents = resolution == GL_FLOAT_VEC2 ? 2 : resolution == GL_FLOAT_VEC3 ? 3 : 0;
    return uniforms;
}

// glUniform writes to the program currently in use, so call this after glUseProgram on the program
// these uniforms came from. A vec3 gets 1.0 as its z component.
void SetResolution(const ShaderUniforms& uniforms, int width, int height)
{
    const auto w = static_cast<GLfloat>(width);
    const auto h = static_cast<GLfloat>(height);
    if (uniforms.resolutionComponents == 2)
        glUniform2f(uniforms.resolution, w, h);
    else if (uniforms.resolutionComponents == 3)
        glUniform3f(uniforms.resolution, w, h, 1.0f);
}

} // namespace about
