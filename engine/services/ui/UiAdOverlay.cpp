/*
 * Builds the object tree of the local advertisement and keeps its texts current. build() makes a
 * canvas root that also carries the panel component, a background under it and two labels under
 * the background, and remembers the labels in `title_` and `countdown_`. update() copies the
 * panel's title and message into those labels, and skips a label or panel that is not there.
 */
#include "engine/services/ui/UiAdOverlay.h"

#include "engine/object/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
// Above every canvas the game authors.
constexpr int kOverlaySortingOrder = 30000;

UiRect& stretch(GameObject& object, Vec2 anchorMin, Vec2 anchorMax) {
    UiRect& rect = object.AddComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.size = Vec2{0.0f, 0.0f};
    return rect;
}
}  // namespace

GameObject& UiAdOverlay::build(World& world) {
    // Built detached so every field is set before the interface components are created.
    GameObject& root = world.createDetached("Advertisement");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kOverlaySortingOrder;
    AdPanel& panel = root.AddComponent<AdPanel>();

    GameObject& background = world.createDetached("Panel");
    stretch(background, {0.0f, 0.0f}, {1.0f, 1.0f});
    Image& image = background.AddComponent<Image>();
    image.color = panel.background;
    image.raycastTarget = true;

    GameObject& title = world.createDetached("Title");
    stretch(title, {0.1f, 0.55f}, {0.9f, 0.65f});
    Text& titleText = title.AddComponent<Text>();
    titleText.text = panel.title;
    titleText.fontSize = 64.0f;
    title_.reset(&titleText);

    GameObject& message = world.createDetached("Countdown");
    // The title's band runs from 0.55 to 0.65 and this one from 0.40 to 0.48, so the two labels do
    // not overlap.
    stretch(message, {0.1f, 0.40f}, {0.9f, 0.48f});
    Text& messageText = message.AddComponent<Text>();
    messageText.fontSize = 56.0f;
    messageText.color = Color{0.8f, 0.84f, 0.95f, 1.0f};
    countdown_.reset(&messageText);

    // Each child names a parent that an earlier line attached, so the order runs from the root
    // down.
    world.attach(root);
    world.attach(background, &root);
    world.attach(title, &background);
    world.attach(message, &background);
    return root;
}

void UiAdOverlay::update(World& world, float secondsLeft) {
    // The base runs first, so the labels copy the panel's texts as that call leaves them.
    AdPanelOverlay::update(world, secondsLeft);
    Text* text = countdown_.get();
    if (text && panel()) text->text = panel()->message;
    if (Text* heading = title_.get(); heading && panel()) heading->text = panel()->title;
}

}  // namespace engine
