#pragma once
// The GLSL sources of the renderer (OpenGL 3.3 core).

namespace ts::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kDepthVertex;
extern const char* const kGradientVertex;
extern const char* const kGradientFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace ts::shaders
