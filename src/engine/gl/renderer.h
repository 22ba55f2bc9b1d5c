#pragma once
// The OpenGL 3.3 renderer: draws what the render scene holds, as the frame builder laid it out,
// with a soft sun shadow, ambient sky light, point lights, per-camera backgrounds and MSAA, then the
// user interface on top. It renders into a frame of its own (so that a screenshot reads exactly what
// was drawn) and presents that frame on the window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/gl/gl_program.h"
#include "engine/render/draw_list.h"
#include "engine/render/quality.h"

namespace ts {

class Game;
class Log;
class UiPainter;
struct Mesh;
struct Texture;

// What one frame cost: its draws (the shadow pass, the cameras' meshes and effects, the
// interface), the triangles they drew, and the CPU time of each phase of the renderer.
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int shadowDrawCalls = 0;  // the part of the shadow pass: none when the kept map served
    long long shadowTriangles = 0;
    bool shadowRedrawn = false;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int cameras = 0;
    int msaa = 0;  // samples the frame was drawn with (0: none)
    double buildMs = 0.0, shadowMs = 0.0, worldMs = 0.0, interfaceMs = 0.0;
};

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context; null with `error` set when it cannot start.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws one frame of `game` at `size` pixels into the renderer's own frame, or, while drawing
    // to the window is on and the frame is not multisampled, straight into the window's back buffer
    // (then `size` must be the window's).
    void render(Game& game, glm::ivec2 size);
    // The window's real-time loop draws straight into the window when it can: a frame of its own is
    // a colour and a depth buffer of the window's size (7 MB at 1280 x 720) that a frame without
    // multisampling does not need. Off by default, so that readFrame() always has the frame.
    void setDrawToWindow(bool on) { drawToWindow_ = on; }
    // Copies the frame onto the window (the default framebuffer of `windowSize` pixels), then the
    // lines of `overlay` (the frame-time overlay; none when empty) in the top left corner, and the
    // game's software cursor, when it asks for one, at the pointer.
    void present(Game& game, glm::ivec2 windowSize, const std::vector<std::string>& overlay = {});
    // While the system draws the game's cursor picture, present() draws none.
    void setCursorDrawnBySystem(bool on) { cursorBySystem_ = on; }
    // The last frame's pixels, RGBA, rows from the top. Empty when there is none, or when it was
    // drawn into the window and has been presented since.
    std::vector<std::uint8_t> readFrame(glm::ivec2& size) const;
    // Drops the GPU copies of meshes and textures: call it before a new game run replaces the old
    // one (its assets go, and new ones may come at the same addresses).
    void forgetAssets();

    // Draws the user interface over the world (the window sets it to the canvases' drawing); empty
    // draws none.
    std::function<void(Game&, UiPainter&, glm::vec2 screen)> drawInterface;

    // The setting frames are drawn at (see quality.h); a new shadow map size takes effect at once.
    void setQuality(const QualitySettings& quality);
    const QualitySettings& quality() const { return quality_; }
    // The GL's own name for itself (GL_RENDERER), and whether it draws on the CPU.
    const std::string& rendererName() const { return rendererName_; }
    bool softwareRenderer() const { return software_; }

    const RenderStats& stats() const { return stats_; }
    const FrameBuilder& frame() const { return builder_; }
    UiPainter& painter() { return *ui_; }

private:
    bool cursorBySystem_ = false;
    GlRenderer();
    bool init(std::string& error);

    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    GpuMesh& gpuMesh(const Mesh& mesh);
    GLuint gpuTexture(const Texture* texture);
    void ensureTargets(glm::ivec2 size, int samples, bool toWindow);
    bool makeShadowMap(int size);
    void renderShadow();
    void drawShadowCasters(const std::vector<DrawBatch>& batches);
    void renderCamera(const CameraDrawList& list);
    void setLighting(GlProgram& lit, const CameraDrawList& list);
    void drawBatches(const std::vector<DrawBatch>& batches, GlProgram& program, bool useTextures);
    void bindInstances(std::uint32_t first);
    void drawEffects(const CameraDrawList& list);

    // The lit program for a shadow filter and whether the scene has lights besides the sun, built
    // when first asked for; only those of the filter last asked for are kept.
    GlProgram& litProgram(int shadowTaps, bool extraLights);
    GlProgram* buildLit(int shadowTaps, bool extraLights, std::string& error);
    std::unordered_map<int, std::unique_ptr<GlProgram>> lit_;
    GlProgram shadowProgram_, depthProgram_, gradient_, effect_;
    std::unique_ptr<UiPainter> ui_;
    FrameBuilder builder_;
    RenderStats stats_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GLuint> textures_;
    GLuint white_ = 0;
    // Separate buffers for the shadow pass and the cameras: re-filling a buffer that a queued draw
    // still reads would make the driver wait for it.
    GLuint instanceBuffer_ = 0, shadowInstanceBuffer_ = 0;
    GLuint boundInstances_ = 0;
    GLuint effectVao_ = 0, effectBuffer_ = 0;
    GLuint emptyVao_ = 0;
    // The map the lit pass reads, and the map of the casters at rest that it is restored from
    // wherever the moving casters were.
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint restFbo_ = 0, restMap_ = 0;
    int shadowSize_ = 0;
    // The maps hold the casters of the last shadow list drawn; false when they must be drawn anew.
    bool shadowValid_ = false;
    glm::ivec4 lastMovingArea_{0};
    QualitySettings quality_;
    std::string rendererName_;
    bool software_ = false;
    // The frame: multisampled when the cameras ask for it, resolved into a texture.
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    // Zero while the frame is drawn into the window (frameInWindow_).
    glm::ivec2 targetSize_{0};
    int targetSamples_ = -1;
    bool drawToWindow_ = false;
    bool frameInWindow_ = false;
    bool framePresented_ = false;  // a frame drawn into the window, shown since
    int maxSamples_ = 0;
    const Game* lastGame_ = nullptr;
    Log* log_ = nullptr;  // the game's being drawn
};

}  // namespace ts
