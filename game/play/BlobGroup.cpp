/*
 * Combines several blobs into one win condition by refreshing each in turn until a sad one is
 * found. Empty references are skipped, so a group without blobs counts as met.
 */
#include "game/play/BlobGroup.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

bool BlobGroup::IsMet() {
    for (const auto& blob : controlledBlobs) {
        if (!blob) continue;
        blob->syncMood();
        if (blob->isSad) return false;
    }
    return true;
}

HL_REGISTER_OBJECT(BlobGroup, engine::Component) {
    type.field<&BlobGroup::ReferenceBlob>("ReferenceBlob");
    type.field<&BlobGroup::controlledBlobs>("controlledBlobs");
    type.method<&BlobGroup::ConformBlobs>("ConformBlobs");
    type.implements("IWinCondition");
}

}  // namespace game
