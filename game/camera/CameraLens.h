#pragma once
// What the camera behaviours and the creatures read of the render cameras, kept in its own file so
// that the camera logic (which works with physics) needs no render header.

namespace engine {
class Node;
}

namespace game {

// The node of the main camera, or null.
engine::Node* MainCameraNode();
// The main camera's width in pixels (the screen width without a main camera).
int MainCameraPixelWidth();
// The near clip distance of the render camera on `node`, or 0.3 when it has none.
float CameraNearClip(const engine::Node& node);

}  // namespace game
