/*
 * Wraps textures, renderbuffers and framebuffers whose GL names are generated at first use and
 * again once they are stale. The texture calls work on the active unit and leave the texture bound
 * there. Allocating, mipmapping and deleting a texture are also reported to the warm-up, which
 * keeps a table of texture storage. Framebuffers are bound through the device layer's
 * BindFramebuffer, so that its record and its passes stay in step with GL.
 */
#include "engine/gpu/Texture.h"

#include "GL.h"

namespace engine::gpu {

namespace {
struct Format {
    GLint internal;
    GLenum format, type;
};
Format Of(PixelFormat f) {
    switch (f) {
    case PixelFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case PixelFormat::Depth24: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    case PixelFormat::Depth32F: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
    case PixelFormat::RGBA8: break;
    }
    // Serves RGBA8 and a value outside the enum alike.
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}
GLint FilterOf(Filter f) {
    switch (f) {
    case Filter::Nearest: return GL_NEAREST;
    case Filter::LinearMipNearest: return GL_LINEAR_MIPMAP_NEAREST;
    case Filter::LinearMipLinear: return GL_LINEAR_MIPMAP_LINEAR;
    case Filter::Linear: break;
    }
    return GL_LINEAR;
}
}  // namespace

// ---- Texture ----

Texture::~Texture() { Release(); }

void Texture::Release() {
    if (live()) {
        glDeleteTextures(1, &_name);
        // GL may reuse the name, and an entry left behind would then describe the wrong texture.
        internal::TextureDeleted(_name);
    }
    _name = 0;
}

// Returns true when the name is new: the texture then has no image and GL's default sampling, so
// the caller must set both up again.
bool Texture::Bind() {
    if (!active()) return false;
    bool fresh = Stale();
    if (fresh) {
        GLuint n = 0;
        glGenTextures(1, &n);
        Adopt(n);
    }
    glBindTexture(GL_TEXTURE_2D, _name);
    return fresh;
}

void Texture::Image(PixelFormat format, int width, int height, const void* pixels, int level) {
    if (!active()) return;
    Bind();
    Format f = Of(format);
    // Rows are tightly packed. With GL's default alignment of 4, an R8 image 3 pixels wide would
    // be read as 4 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, level, f.internal, width, height, 0, f.format, f.type, pixels);
    internal::TextureImage(_name, level, static_cast<unsigned>(f.internal), width, height);
}

// Overwrites level 0 from its corner at (0, 0). Image must have allocated it before, in the same
// format and at least this large.
void Texture::SubImage(PixelFormat format, int width, int height, const void* pixels) {
    if (!active()) return;
    Bind();
    Format f = Of(format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, f.format, f.type, pixels);
}

void Texture::GenerateMipmaps() {
    if (!active()) return;
    Bind();
    glGenerateMipmap(GL_TEXTURE_2D);
    internal::TextureMipmaps(_name);
}

void Texture::SetSampler(Filter min, Filter mag, Wrap wrap) {
    if (!active()) return;
    Bind();
    GLint w = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL accepts just Nearest and Linear for magnification; the mipmap filters are for `min`.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

// Sampling through a shadow sampler now compares: the result is 1 where the reference depth is at
// most the stored one, otherwise 0, blended if the filter is linear.
void Texture::SetDepthCompare() {
    if (!active()) return;
    Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// A red value of 0.25 is sampled as (1, 1, 1, 0.25), so a one-channel image acts as white with
// coverage in alpha.
void Texture::SwizzleRedToAlpha() {
    if (!active()) return;
    Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
}

// ---- Renderbuffer ----

Renderbuffer::~Renderbuffer() { Release(); }

void Renderbuffer::Release() {
    if (live()) glDeleteRenderbuffers(1, &_name);
    _name = 0;
}

void Renderbuffer::Storage(PixelFormat format, int width, int height, int samples) {
    if (!active()) return;
    if (Stale()) {
        GLuint n = 0;
        glGenRenderbuffers(1, &n);
        Adopt(n);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _name);
    GLenum internal = static_cast<GLenum>(Of(format).internal);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
}

// ---- Framebuffer ----

Framebuffer::~Framebuffer() { Release(); }

void Framebuffer::Release() {
    if (live()) {
        // Ends the pass and clears the record, which would otherwise keep a deleted name.
        if (boundFramebuffer() == _name) BindFramebuffer(0);
        glDeleteFramebuffers(1, &_name);
    }
    _name = 0;
}

void Framebuffer::Bind() {
    if (!active()) return;
    if (Stale()) {
        GLuint n = 0;
        glGenFramebuffers(1, &n);
        Adopt(n);
    }
    BindFramebuffer(_name);
}

// Takes the texture's name as it stands, so the texture must have been created and given its
// storage first. The framebuffer stays bound.
void Framebuffer::AttachColor(Texture& t) {
    Bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name(), 0);
}

void Framebuffer::AttachDepth(Texture& t) {
    Bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.name(), 0);
}

void Framebuffer::AttachDepth(Renderbuffer& r) {
    Bind();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r.name());
}

// For depth-only targets. The draw and read buffers are part of the framebuffer object, so the
// setting lasts.
void Framebuffer::NoColor() {
    Bind();
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

bool Framebuffer::Complete() {
    if (!active()) return false;
    Bind();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Tells the driver that these contents are no longer needed, which on tiled GPUs can save writing
// them to memory. The earlier binding is restored; if that was another framebuffer, its pass ends.
void Framebuffer::Invalidate(bool color, bool depth) {
    if (!live() || (!color && !depth)) return;
    const unsigned previous = boundFramebuffer();
    Bind();
    GLenum att[2];
    GLsizei n = 0;
    if (color) att[n++] = GL_COLOR_ATTACHMENT0;
    if (depth) att[n++] = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, n, att);
    BindFramebuffer(previous);
}

}  // namespace engine::gpu
