#pragma once
// Shader sources of the GL backend (GLSL ES 3.00).
namespace engine::glsl {

extern const char* const kShapeVertex;
// The fragment shader is kShapeFragmentHead + the shared shape distances + kShapeFragmentMain.
extern const char* const kShapeFragmentHead;
extern const char* const kShapeFragmentMain;
extern const char* const kPostVertex;
extern const char* const kPostFragment;

// Kinds beyond the sprite shapes, drawn by the same shader.
constexpr int kKindLine = 100;
constexpr int kKindLight = 101;
constexpr int kKindGlyph = 102;
constexpr int kKindShadow = 103;

}  // namespace engine::glsl
