/*
 * Draws a game's frame with OpenGL: the sun's shadow map, then the world of each camera, then the
 * interface, into a frame of its own or straight into the window. create() hands out a renderer
 * only after init() succeeded, and the GL context must be current for every call up to the
 * destructor. render() takes its draw lists from builder_, and meshes and textures are uploaded at
 * first use and kept by address until forgetAssets(). present() follows render(); when the frame
 * lies in the window, readFrame() has to come between the two.
 */
#include "engine/gl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "engine/core/game.h"
#include "engine/gl/shaders.h"
#include "engine/gl/ui_painter.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"
#include "engine/render/texture.h"

namespace ts {

namespace {
// Slots 0 to 2 carry the mesh's position, normal and uv, so the seven vec4s of an instance take
// slots 3 to 9.
constexpr GLuint kInstanceFirstAttribute = 3;  // model (4 columns), colour, emission, params

using Clock = std::chrono::steady_clock;

// Measures the time spent on this side only: GL may still be working on the commands when the
// phase ends.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads InstanceData as seven vec4s in a row from its start; with offset 0 the third of them, slot
// 5, begins at byte 32. The pointers are stored in the bound vertex array and refer to the buffer
// bound to GL_ARRAY_BUFFER at this moment, so both have to be bound before the call.
void setInstanceAttributes(std::size_t byteOffset) {
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    for (GLuint i = 0; i < 7; ++i)
        glVertexAttribPointer(kInstanceFirstAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byteOffset + i * sizeof(glm::vec4)));
}
}  // namespace

GlRenderer::GlRenderer() = default;

// Also cleans up after an init() that stopped halfway: GL ignores the name 0 in its delete calls,
// so what was never made needs no test. The programs are members and delete themselves after this
// body, which is why the context must outlast the whole object.
GlRenderer::~GlRenderer() {
    forgetAssets();
    ui_.reset();
    const GLuint buffers[] = {instanceBuffer_, shadowInstanceBuffer_, effectBuffer_};
    glDeleteBuffers(3, buffers);
    const GLuint vaos[] = {effectVao_, emptyVao_};
    glDeleteVertexArrays(2, vaos);
    const GLuint textures[] = {white_, shadowMap_, restMap_, frameColor_};
    glDeleteTextures(4, textures);
    const GLuint fbos[] = {shadowFbo_, restFbo_, msaaFbo_, frameFbo_};
    glDeleteFramebuffers(4, fbos);
    const GLuint rbs[] = {msaaColor_, msaaDepth_, frameDepth_};
    glDeleteRenderbuffers(3, rbs);
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    // The version comes as major times ten plus minor, so 3.3 is 33, and a context with 21 is
    // reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init(error)) return nullptr;
    return r;
}

// The order matters in two places: the white texture must exist before the painter, which receives
// its name, and the shadow framebuffers before makeShadowMap(), which attaches to them. On false
// the caller drops the renderer, and the destructor frees what was made so far.
bool GlRenderer::init(std::string& error) {
    // Built at once so that a GL that cannot run the lit shader fails here; it stands in for any that
    // fails to build until one of the quality's shadow filter is built.
    if (!buildLit(quality_.shadowTaps, true, error)) return false;
    // Stops at the first program that fails, so the message in `error` belongs to that one.
    if (!shadowProgram_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !depthProgram_.build("depth", shaders::kDepthVertex, shaders::kShadowFragment, error) ||
        !gradient_.build("gradient", shaders::kGradientVertex, shaders::kGradientFragment, error) ||
        !effect_.build("effects", shaders::kEffectVertex, shaders::kEffectFragment, error))
        return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    // Stands in wherever a mesh, sprite or rectangle has no picture, so that the shaders can
    // sample a texture in every case. The filter is set because GL's default one expects mipmaps,
    // and without them the texture would count as incomplete.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowInstanceBuffer_);
    // The core profile refuses to draw without a vertex array; this one, with no attributes,
    // serves the gradient.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectBuffer_);
    // The layout is recorded once. drawEffects() later refills the same buffer, and since its name
    // does not change, these pointers stay good.
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, softDisc)));
    glBindVertexArray(0);

    // glGetString may return null, from which a std::string must not be built.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) rendererName_ = name;
    software_ = isSoftwareRenderer(rendererName_);
    glGenFramebuffers(1, &shadowFbo_);
    glGenFramebuffers(1, &restFbo_);
    if (!makeShadowMap(quality_.shadowMapSize)) {
        error = "the shadow map framebuffer is not supported";
        return false;
    }

    // The painter's callback holds `this`, so the renderer must stay at its address; create()
    // hands it out by unique_ptr, whose moves do not move the object. Going through gpuTexture()
    // lets the interface and the world share one cache of uploads.
    ui_ = std::make_unique<UiPainter>([this](const Texture* t) { return gpuTexture(t); }, white_);
    return ui_->init(error);
}

// Finds or builds the lit shader for a filter size, with or without the extra lights. The key
// packs both: 4 taps with lights is 4 * 2 + 1 = 9, and 9 / 2 gives the 4 back. Do not keep the
// reference from frame to frame, as building for another tap count erases the program behind it.
GlProgram& GlRenderer::litProgram(int taps, bool extraLights) {
    const auto it = lit_.find(taps * 2 + (extraLights ? 1 : 0));
    if (it != lit_.end()) return *it->second;
    std::string error;
    if (GlProgram* built = buildLit(taps, extraLights, error)) {
        // Those of another shadow filter (the one built at start, a quality left behind) are of no
        // more use, and each holds the driver's compiled variants: megabytes on a software renderer.
        std::erase_if(lit_, [&](const auto& entry) { return entry.first / 2 != taps; });
        return *built;
    }
    // One that fails to build: one that did stands in, of the same filter where there is one.
    for (const auto& [key, program] : lit_)
        if (key / 2 == taps) return *program;
    return *lit_.begin()->second;  // never empty: the start built one
}

// Leaves lit_ as it was when the build fails, so litProgram() still finds an older program to fall
// back on.
GlProgram* GlRenderer::buildLit(int taps, bool extraLights, std::string& error) {
    if (const auto it = lit_.find(taps * 2 + (extraLights ? 1 : 0)); it != lit_.end()) return it->second.get();
    auto program = std::make_unique<GlProgram>();
    // The variant's constants go right after the version line.
    std::string fragment = shaders::kLitFragment;
    // GLSL wants #version ahead of everything but comments and blank space, so the defines cannot
    // simply be put in front of the source.
    const std::size_t line = fragment.find('\n') + 1;
    fragment.insert(line, "#define SHADOW_TAPS " + std::to_string(taps) + "\n#define EXTRA_LIGHTS " +
                              (extraLights ? "1" : "0") + "\n");
    if (!program->build("lit", shaders::kLitVertex, fragment.c_str(), error)) return nullptr;
    GlProgram* p = program.get();
    lit_.emplace(taps * 2 + (extraLights ? 1 : 0), std::move(program));
    return p;
}

// Makes both depth maps anew, the one the lit shader reads and the one that keeps only the casters
// at rest. They must agree in size and format, because renderShadow() copies depth from one to the
// other and GL allows such a copy only between equal depth formats.
bool GlRenderer::makeShadowMap(int size) {
    bool ok = true;
    for (auto [fbo, map] : {std::pair{shadowFbo_, &shadowMap_}, std::pair{restFbo_, &restMap_}}) {
        // Depth compared in hardware, filtered between texels. Sixteen bits: the sun's projection is
        // orthographic, so its depth steps are even, a few hundredths of the lookup's bias over the
        // map's depth range, and the two maps take half the memory of 24-bit ones.
        glDeleteTextures(1, map);
        glGenTextures(1, map);
        glBindTexture(GL_TEXTURE_2D, *map);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *map, 0);
        // There is no colour attachment, so the colour buffers are switched off; otherwise the
        // framebuffer would count as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
    // The new maps hold nothing yet, so the next renderShadow() has to draw both, even if no
    // caster moved.
    shadowValid_ = false;
    return ok;
}

// Brings the settings into range before they are compared: a map size of 10000 becomes 8192, and 0
// taps become 1. Only the shadow maps are remade here; the lit shader for a new tap count is built
// when the next camera is drawn, and the upper limit on msaa is applied in ensureTargets().
void GlRenderer::setQuality(const QualitySettings& quality) {
    QualitySettings q = quality;
    q.shadowMapSize = std::clamp(q.shadowMapSize, 256, 8192);
    q.shadowTaps = std::clamp(q.shadowTaps, 1, 12);
    q.msaa = std::max(q.msaa, 0);
    // The size test comes first, so an unchanged size costs nothing and keeps the drawn map.
    if (q.shadowMapSize != shadowSize_ && !makeShadowMap(q.shadowMapSize)) {
        // A size the GL refuses: keep drawing with the one it took before.
        q.shadowMapSize = quality_.shadowMapSize;
        makeShadowMap(q.shadowMapSize);
    }
    quality_ = q;
}

// Drops every uploaded mesh and texture. The caches are keyed by address, so this has to run
// before the addresses can be used again by other assets; render() does so whenever the game
// differs from the last one.
void GlRenderer::forgetAssets() {
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vertices);
        glDeleteBuffers(1, &g.indices);
    }
    meshes_.clear();
    for (auto& [tex, id] : textures_)
        if (id != white_) glDeleteTextures(1, &id);
    textures_.clear();
    // Makes the next render() treat its game as a new one, even if it sits at the same address.
    lastGame_ = nullptr;
    shadowValid_ = false;
}

// Uploads a mesh at its first use and returns the kept copy afterwards. Since the key is the
// address, a later change to the mesh's vertices or indices does not reach the GL until
// forgetAssets().
GlRenderer::GpuMesh& GlRenderer::gpuMesh(const Mesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The vertex array remembers the index buffer bound while it is current, so this must happen
    // before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(kInstanceFirstAttribute + i);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceFirstAttribute + i, 1);
    }
    // Only a first setting: bindInstances() points them at the right buffer and offset before each
    // draw.
    setInstanceAttributes(0);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return meshes_.emplace(&mesh, g).first->second;
}

// Returns the GL texture of a picture, uploading it at first use, and the white one for null or a
// picture without a size. An upload leaves the new texture bound on the active unit, so callers
// bind the result themselves, and unit 0 must be active or the shadow map on unit 1 would be
// displaced.
GLuint GlRenderer::gpuTexture(const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0) return white_;
    auto it = textures_.find(t);
    if (it != textures_.end()) return it->second;
    // A picture whose pixels were let go after an earlier upload (another window, another run's
    // renderer) is read again from its file.
    std::vector<std::uint8_t> reread;
    const std::uint8_t* pixels = t->rgba.data();
    // Four bytes a pixel: a 64 by 32 picture needs 8192, and anything shorter counts as let go.
    if (t->rgba.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4) {
        std::string error;
        if (!t->pixels(reread, error)) {
            if (log_) log_->warning("a picture is drawn plain: " + error);
            textures_.emplace(t, white_);  // not tried again every frame
            return white_;
        }
        pixels = reread.data();
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The GL keeps its own copy: the picture's can go, and comes back from its file when needed.
    t->releasePixels();
    // The minifying filter set below reads the smaller levels, and without them the texture would
    // be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.emplace(t, id);
    return id;
}

// Remakes the frame's buffers when the size, the sample count or the destination changed, and
// otherwise returns at once. A request is first held to what the GL offers: 8 samples on a limit
// of 4 become 4, and 1 becomes 0, as a single sample smooths nothing. Drawing straight into the
// window is possible only without multisampling.
void GlRenderer::ensureTargets(glm::ivec2 size, int samples, bool toWindow) {
    samples = std::clamp(samples, 0, maxSamples_);
    if (samples == 1) samples = 0;
    // Multisampled frames are resolved into a frame of their own, of the same format.
    toWindow = toWindow && samples == 0;
    if (size == targetSize_ && samples == targetSamples_ && toWindow == frameInWindow_) return;
    const GLuint fbos[] = {msaaFbo_, frameFbo_};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {msaaColor_, msaaDepth_, frameDepth_};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &frameColor_);
    // Zero has a meaning of its own here: msaaFbo_ 0 says there is nothing to resolve, and
    // frameFbo_ 0 is the window's framebuffer. It also keeps the next call from deleting a name
    // twice.
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    frameFbo_ = frameColor_ = frameDepth_ = 0;
    targetSize_ = size;
    targetSamples_ = samples;
    frameInWindow_ = toWindow;
    if (toWindow) return;  // the window's own buffers (framebuffer 0)

    glGenTextures(1, &frameColor_);
    glBindTexture(GL_TEXTURE_2D, frameColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &frameDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &frameFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);

    if (samples > 0) {
        glGenRenderbuffers(1, &msaaColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Multisampling refused at this size: draw without it.
            glDeleteFramebuffers(1, &msaaFbo_);
            // With zero here render() draws straight into frameFbo_ and leaves out the resolve.
            msaaFbo_ = 0;
            samples = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetSamples_ = samples;
}

// Makes the next instanced draw start at instance `first`. OpenGL 3.3 has no draw call that takes
// a first instance, so the pointers are moved instead: for first = 100 they begin 100 *
// sizeof(InstanceData) bytes in. The mesh's vertex array must be bound already, as it stores the
// pointers.
void GlRenderer::bindInstances(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, boundInstances_);
    setInstanceAttributes(static_cast<std::size_t>(first) * sizeof(InstanceData));
}

// Draws each batch as one instanced call, reading instances from boundInstances_, which the caller
// has set and filled. With useTextures it also supplies what the lit shader needs; the depth and
// shadow passes leave that out. An empty list returns before program.use(), so callers cannot
// count on the program being current afterwards.
void GlRenderer::drawBatches(const std::vector<DrawBatch>& batches, GlProgram& program, bool useTextures) {
    if (batches.empty()) return;
    program.use();
    // The lit pass also needs each mesh's bounds (for the occlusion near an object's base).
    const GLint meshMin = useTextures ? program.location("uMeshMin") : -1;
    const GLint meshMax = useTextures ? program.location("uMeshMax") : -1;
    for (const DrawBatch& b : batches) {
        GpuMesh& g = gpuMesh(*b.mesh);
        glBindVertexArray(g.vao);
        bindInstances(b.first);
        if (useTextures) {
            glBindTexture(GL_TEXTURE_2D, gpuTexture(b.texture));
            glUniform3fv(meshMin, 1, &b.mesh->bounds.min.x);
            glUniform3fv(meshMax, 1, &b.mesh->bounds.max.x);
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        // Widened before the product so that large counts do not overflow: 36 indices and 50
        // instances make 12 * 50 = 600 triangles.
        stats_.triangles += static_cast<long long>(g.indexCount / 3) * b.count;
        stats_.meshesDrawn += static_cast<int>(b.count);
    }
}

// Draws with the shadow shader and books the work separately by taking the difference: with 3
// calls before and 8 after, 5 go to shadowDrawCalls. The overall drawCalls and triangles keep the
// shadow work as well; only meshesDrawn is put back.
void GlRenderer::drawShadowCasters(const std::vector<DrawBatch>& batches) {
    const int drawn = stats_.meshesDrawn, calls = stats_.drawCalls;
    const long long triangles = stats_.triangles;
    drawBatches(batches, shadowProgram_, false);
    stats_.meshesDrawn = drawn;  // shadow casters are not counted as seen
    stats_.shadowDrawCalls += stats_.drawCalls - calls;
    stats_.shadowTriangles += stats_.triangles - triangles;
}

// Brings the shadow map up to date in up to three steps: redraw the resting casters into their own
// map, copy the stale area from there into the map the lit shader reads, then draw the moving
// casters on top. render() calls it before it binds the frame and sets the viewport, as both are
// changed here.
void GlRenderer::renderShadow() {
    const ShadowDrawList& s = builder_.shadow();
    if (!s.enabled) return;
    // Nothing that throws a shadow moved, nor the sun: the map drawn before still holds.
    if (shadowValid_ && !s.changed) return;
    stats_.shadowRedrawn = true;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear honours the depth mask too, so this must be on before the resting map is cleared.
    glDepthMask(GL_TRUE);
    // Both sides write depth: open shapes (planes, quads) cast shadows too.
    glDisable(GL_CULL_FACE);
    // Pushes the stored depth a little away from the light, more on slanted faces, so that lit
    // surfaces do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glViewport(0, 0, shadowSize_, shadowSize_);
    shadowProgram_.use();
    shadowProgram_.set("uLightViewProjection", s.lightViewProjection);
    boundInstances_ = shadowInstanceBuffer_;
    glBindBuffer(GL_ARRAY_BUFFER, boundInstances_);
    // One upload serves both draws below: the resting and the moving batches index into the same
    // instance list.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instances.size() * sizeof(InstanceData)),
                 s.instances.data(), GL_STREAM_DRAW);

    // The map is the casters at rest with the moving ones drawn over them, and only inside the area
    // those covered. So restoring that area from the map of the resting casters undoes the last
    // frame's moving casters; when those at rest changed, they are drawn anew and restored whole.
    glm::ivec4 restore = lastMovingArea_;
    // Freshly made maps count as changed too, since neither of them holds any depth yet.
    if (!shadowValid_ || s.restChanged) {
        glBindFramebuffer(GL_FRAMEBUFFER, restFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawShadowCasters(s.batches);
        restore = glm::ivec4(0, 0, shadowSize_, shadowSize_);
    }
    // The area is stored as two corners, so (100, 200, 300, 260) copies 200 by 60 texels. It is
    // empty when nothing moved in the last drawing, and then no copy is needed.
    if (restore.z > restore.x && restore.w > restore.y) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, restFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(restore.x, restore.y, restore.z, restore.w, restore.x, restore.y, restore.z, restore.w,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    drawShadowCasters(s.movingBatches);
    // Kept for the next redraw, which has to wipe exactly what was drawn over the resting casters
    // this time.
    lastMovingArea_ = s.movingArea;
    shadowValid_ = true;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one whole frame. The lists are built first, because the cameras in them decide the sample
// count; the shadow map comes before the cameras that read it, and the interface after the
// resolve, so that it lies over the finished world. The four phases are timed one after another
// into stats_.
void GlRenderer::render(Game& game, glm::ivec2 size) {
    // A window without area would otherwise ask for buffers of size 0.
    size = glm::max(size, glm::ivec2(1));
    log_ = &game.log();
    if (lastGame_ != &game) {
        // Another run's assets may share addresses with this one's.
        forgetAssets();
        lastGame_ = &game;
    }
    stats_ = {};
    auto phase = Clock::now();
    RenderScene& scene = RenderScene::of(game);
    builder_.build(scene, glm::vec2(size), shadowSize_);
    int samples = 0;
    // All cameras share one target, so the most demanding one decides, up to the quality's limit:
    // cameras asking for 2 and 8 under a limit of 4 give 4.
    for (std::size_t i = 0; i < builder_.cameraCount(); ++i)
        samples = std::max(samples, builder_.cameras()[i].camera->msaa);
    ensureTargets(size, std::min(samples, quality_.msaa), drawToWindow_);
    framePresented_ = false;
    stats_.cameras = static_cast<int>(builder_.cameraCount());
    stats_.msaa = targetSamples_;
    stats_.buildMs = msSince(phase);

    phase = Clock::now();
    renderShadow();
    stats_.shadowMs = msSince(phase);

    phase = Clock::now();
    // When the frame goes straight into the window both names are 0, which binds the window
    // itself.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : frameFbo_);
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    // Every frame starts black, so that a camera which clears only depth, or nothing, does not
    // show remains of the last one.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < builder_.cameraCount(); ++i) renderCamera(builder_.cameras()[i]);

    if (msaaFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        // A resolve needs equal rectangles on both sides, hence the full size twice; scaling to
        // the window is left to present().
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    stats_.worldMs = msSince(phase);

    phase = Clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, size.x, size.y);
    ui_->begin(glm::vec2(size), game.assets().dataDir());
    if (drawInterface) drawInterface(game, *ui_, glm::vec2(size));
    const UiPainter::Drawn ui = ui_->flush();
    stats_.drawCalls += ui.drawCalls;
    stats_.triangles += ui.triangles;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.interfaceMs = msSince(phase);
}

// Fills in the lit shader's uniforms for one camera. All are written each time, because the eye
// and view differ between cameras and litProgram() may return another program than before.
// lit.use() has to come first, as glUniform calls go to the current program.
void GlRenderer::setLighting(GlProgram& lit, const CameraDrawList& list) {
    const SceneLighting& l = builder_.lighting();
    const ShadowDrawList& s = builder_.shadow();
    lit.use();
    lit.set("uViewProjection", list.viewProjection);
    lit.set("uEye", list.eye);
    // Texture units: 0 for the picture of the batch being drawn, 1 for the shadow map, as
    // renderCamera() binds them.
    lit.set("uTexture", 0);
    lit.set("uShadowMap", 1);
    lit.set("uShadowOn", s.enabled ? 1 : 0);
    lit.set("uLightViewProjection", s.lightViewProjection);
    lit.set("uShadowTexel", s.worldTexel);
    lit.set("uShadowMapTexel", glm::vec2(1.0f / static_cast<float>(shadowSize_)));
    lit.set("uShadowStrength", l.shadowStrength);
    lit.set("uSunDirection", l.sunDirection);
    // Without a sun its colour is black, so the direction passed above adds no light.
    lit.set("uSunColor", l.hasSun ? l.sunColor : glm::vec3(0.0f));
    lit.set("uAmbientSky", l.ambientSky);
    lit.set("uAmbientGround", l.ambientGround);
    lit.set("uRimLight", l.rimLight);
    lit.set("uFillLight", l.fillLight);
    lit.set("uFillDirection", l.fillDirection);
    lit.set("uOcclusion", l.occlusion);
    lit.set("uGroundHeight", l.groundHeight);
    lit.set("uHighlight", l.highlightColor);
    lit.set("uFogColor", l.fogColor);
    lit.set("uFogDensity", l.fogDensity);
    lit.set("uCaustics", l.caustics);
    lit.set("uTime", l.time);
    const int dirs = static_cast<int>(l.extraDirectional.size());
    lit.set("uDirCount", dirs);
    for (int i = 0; i < dirs; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        glUniform3fv(lit.location(("uDirDirection" + idx).c_str()), 1, &l.extraDirectional[static_cast<std::size_t>(i)].first.x);
        glUniform3fv(lit.location(("uDirColor" + idx).c_str()), 1, &l.extraDirectional[static_cast<std::size_t>(i)].second.x);
    }
    // The point lights nearest the camera.
    std::vector<PointLightData> points = l.points;
    if (points.size() > SceneLighting::kMaxPoints) {
        std::partial_sort(points.begin(), points.begin() + SceneLighting::kMaxPoints, points.end(),
                          [&](const PointLightData& a, const PointLightData& b) {
                              // Compares the distance to the edge of a light's reach, not to its
                              // centre: a light 20 away with range 15 scores 5 and comes before
                              // one 10 away with range 2, which scores 8.
                              return glm::length(a.position - list.eye) - a.range <
                                     glm::length(b.position - list.eye) - b.range;
                          });
        points.resize(SceneLighting::kMaxPoints);
    }
    glm::vec4 pointPos[SceneLighting::kMaxPoints];
    glm::vec3 pointColor[SceneLighting::kMaxPoints];
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The range travels in w. The resize above keeps i within these fixed arrays.
        pointPos[i] = glm::vec4(points[i].position, points[i].range);
        pointColor[i] = points[i].color;
    }
    lit.set("uPointCount", static_cast<int>(points.size()));
    if (!points.empty()) {
        glUniform4fv(lit.location("uPointPosition[0]"), static_cast<GLsizei>(points.size()), &pointPos[0].x);
        glUniform3fv(lit.location("uPointColor[0]"), static_cast<GLsizei>(points.size()), &pointColor[0].x);
    }
}

// Draws one camera over what the earlier ones left in the frame: clear, depth of the opaque
// meshes, their light, the gradient, then transparent meshes and effects. It expects depth writes
// to be on when it starts and leaves them on, with blending and culling off, for the next camera
// and the interface.
void GlRenderer::renderCamera(const CameraDrawList& list) {
    const Camera& cam = *list.camera;
    const SceneLighting& l = builder_.lighting();
    stats_.meshesCulled += list.culled;
    // In fog the background is the fog, a little lighter towards the top.
    const bool fog = l.fogDensity > 0.0f;
    // A fog of 0.6 gives 0.75 at the top, and 0.9 stops at 1.0.
    const glm::vec4 top = fog ? glm::vec4(glm::min(glm::vec3(l.fogBackground) * 1.25f, glm::vec3(1.0f)), 1.0f) : cam.background;
    const glm::vec4 bottom = fog ? l.fogBackground : cam.backgroundBottom;
    // glClear ignores the viewport and covers the whole target, so a camera that clears colour
    // replaces the picture of those before it. With Nothing the old depth stays as well, and new
    // meshes can be hidden behind earlier ones.
    switch (cam.clear) {
    case CameraClear::Color: {
        const glm::vec4 c = fog ? l.fogBackground : cam.background;
        glClearColor(c.r, c.g, c.b, cam.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case CameraClear::Gradient: glClear(GL_DEPTH_BUFFER_BIT); break;  // painted after the opaque meshes
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    // The variant without extra lights is used whenever the scene has none, which spares the
    // shader that work on every pixel.
    GlProgram& lit = litProgram(quality_.shadowTaps, !l.extraDirectional.empty() || !l.points.empty());
    setLighting(lit, list);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Unit 0 is left active, because drawBatches() and gpuTexture() bind to whichever unit is
    // current.
    glActiveTexture(GL_TEXTURE0);

    boundInstances_ = instanceBuffer_;
    glBindBuffer(GL_ARRAY_BUFFER, boundInstances_);
    // Opaque and transparent batches both index into this one upload. Filling the buffer again for
    // the next camera does not disturb draws already issued.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(InstanceData)),
                 list.instances.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // The lit pass draws the same surfaces at the depth already stored; with GL_LESS every one of
    // them would fail the test. For this to work both vertex shaders must arrive at exactly the
    // same positions.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // The view flips Z to show the world left-handed, which mirrors the winding on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Depth first, then the light where it is seen: a software renderer shades every pixel it
    // draws, and a surface hidden by one drawn later would have been shaded for nothing.
    depthProgram_.use();
    depthProgram_.set("uViewProjection", list.viewProjection);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    const int seen = stats_.meshesDrawn;
    drawBatches(list.opaque, depthProgram_, false);
    stats_.meshesDrawn = seen;  // counted once, when lit
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The depth is complete after the first pass, so the lit pass only tests against it.
    glDepthMask(GL_FALSE);
    lit.use();
    drawBatches(list.opaque, lit, true);
    if (cam.clear == CameraClear::Gradient) {
        // The background at the far plane, only where no mesh stands: pixels a mesh covers are not
        // shaded twice.
        glDisable(GL_CULL_FACE);
        gradient_.use();
        gradient_.set("uTop", top);
        gradient_.set("uBottom", bottom);
        glBindVertexArray(emptyVao_);
        // A single triangle without vertex data, whose corners the vertex shader has to work out
        // from the vertex number.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        stats_.triangles += 1;
        glEnable(GL_CULL_FACE);
    }

    glEnable(GL_BLEND);
    // Alpha gets factors of its own so that an opaque frame stays opaque: half-transparent over
    // 1.0 gives 0.5 + 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are hidden by opaque ones but do not block each other, so they show in
    // the order of the list.
    glDepthMask(GL_FALSE);
    drawBatches(list.transparent, lit, true);
    drawEffects(list);
    // Must be on again before the next camera, whose depth clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Draws the effect triangles with the blending and depth state renderCamera() has set, so it only
// works from there. The vertices of all batches go up in one piece, and first and count of a batch
// are in vertices: 12 of them add 4 triangles.
void GlRenderer::drawEffects(const CameraDrawList& list) {
    if (list.effects.empty()) return;
    glDisable(GL_CULL_FACE);  // sprites are seen from both sides
    effect_.use();
    effect_.set("uViewProjection", list.viewProjection);
    effect_.set("uTexture", 0);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.effects.size() * sizeof(EffectVertex)),
                 list.effects.data(), GL_STREAM_DRAW);
    for (const EffectBatch& b : list.effectBatches) {
        glBindTexture(GL_TEXTURE_2D, gpuTexture(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += b.count / 3;
    }
}

// Puts the frame of the last render() on the window, then the overlay and the cursor over it. When
// the frame was drawn in the window there is nothing to copy, but from here on it no longer holds
// the game's picture alone, which framePresented_ records for readFrame().
void GlRenderer::present(Game& game, glm::ivec2 windowSize, const std::vector<std::string>& overlay) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    if (frameInWindow_) {
        framePresented_ = true;  // what follows goes over it, and the swap takes it
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        // The frame may differ in size from the window; it is smoothed only when it has to be
        // scaled.
        glBlitFramebuffer(0, 0, targetSize_.x, targetSize_.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                          targetSize_ == windowSize ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!overlay.empty()) {
        // On the window only, like the cursor: screenshots show the game, not the measuring.
        const float line = 18.0f, pad = 8.0f;
        const glm::vec2 corner(10.0f);
        float width = 0.0f;
        // An estimate of 8.2 pixels per byte of text: a longest line of 25 gives 205, and the box
        // becomes 221 wide with the padding. Two lines make it 52 high.
        for (const std::string& l : overlay) width = std::max(width, 8.2f * static_cast<float>(l.size()));
        ui_->begin(glm::vec2(windowSize), game.assets().dataDir());
        ui_->rect(corner, corner + glm::vec2(width + 2.0f * pad, line * static_cast<float>(overlay.size()) + 2.0f * pad),
                  glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
        for (std::size_t i = 0; i < overlay.size(); ++i) {
            const glm::vec2 at = corner + glm::vec2(pad, pad + line * static_cast<float>(i));
            ui_->text(overlay[i], at, at + glm::vec2(width, line), 14.0f, {0.0f, 0.5f}, glm::vec4(1.0f));
        }
        // The totals returned here are dropped, so the overlay does not add to the figures it may
        // be showing.
        ui_->flush();
    }
    const CursorState& cursor = game.cursor();
    // The cursor picture is a texture asset (the game sets it from one).
    const auto* tex = static_cast<const Texture*>(cursor.texture);
    if (cursor.visible && cursor.software && tex && !cursorBySystem_) {
        // Drawn on the window only, so that screenshots show the game without the pointer.
        const glm::vec2 scale = glm::vec2(windowSize) / glm::max(game.input().screenSize(), glm::vec2(1.0f));
        const glm::vec2 at = game.input().pointer() * scale - cursor.hotspot;
        ui_->begin(glm::vec2(windowSize), game.assets().dataDir());
        ui_->rect(at, at + glm::vec2(tex->width, tex->height), glm::vec4(1.0f), tex);
        ui_->flush();
    }
}

// Returns the last frame as RGBA rows from the top down. `size` is set in every case, so callers
// should look at the returned vector: it is empty after present() when the frame was drawn in the
// window, and before any frame has a size.
std::vector<std::uint8_t> GlRenderer::readFrame(glm::ivec2& size) const {
    size = targetSize_;
    if (frameInWindow_ && framePresented_) return {};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    if (px.empty()) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    // The window has a front and a back buffer, and the frame not yet swapped is in the back one.
    // A framebuffer of our own has only its colour attachment.
    if (frameInWindow_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 trades with 4 and 1 with 3,
    // while row 2 stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<std::size_t>(size.y - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    // The frame is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

}  // namespace ts
