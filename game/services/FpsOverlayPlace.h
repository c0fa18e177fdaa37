#pragma once
// Where a scene wants the frame-rate overlay: a rectangle of its interface that no button or
// title uses at any window shape (under the level's Map button, under the map's title bar).
// The overlay outlives scenes, so it moves to the place of whichever scene is showing.
#include "engine/object/Component.h"

namespace game {

class FpsOverlayPlace : public engine::Component {
    HL_OBJECT(FpsOverlayPlace)
};

}  // namespace game
