#pragma once
// GroundDetailChoice: which terrain draws run the scene material's ground-detail build. Only
// what the main view draws within the detail's fade distance of the eye: a block lying wholly
// farther away would pay for two more texture lookups a pixel that fade to nothing there, and
// the water cameras' pictures reach the screen only wobbled, mixed into the sea and smaller.
// The scene pass asks before each terrain block (render/MeshDrawing); the player's setting
// `ground_detail = off` turns it off everywhere.

namespace Engine {

class Camera;
struct BoundingBox;
struct Mesh;

// Whether `mesh`, drawn by `camera` where it lies in `box` (world space), runs the ground-detail
// build: it has the detail maps, the camera does not clip (the water cameras do), `detailOn`,
// and the box reaches within ShaderLook::kGroundDetailFadeEnd of the camera's eye.
bool DrawsGroundDetail(const Mesh& mesh, const BoundingBox& box, const Camera& camera, bool detailOn);

} // namespace Engine
