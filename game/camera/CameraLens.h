#pragma once
// What the camera behaviours read of the render camera on their node, kept in its own file so
// that the camera logic (which works with physics) needs no render header.

namespace engine {
class Node;
}

namespace game {

// The near clip distance of the render camera on `node`, or 0.3 when it has none.
float CameraNearClip(const engine::Node& node);

}  // namespace game
