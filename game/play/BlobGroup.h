#pragma once
// A win condition met while every one of its blobs is happy.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/IWinCondition.h"
#include "game/play/Blob.h"

namespace game {

class BlobGroup : public engine::Component, public IWinCondition {
    HL_OBJECT(BlobGroup)
public:
    engine::Ref<Blob> ReferenceBlob;
    std::vector<engine::Ref<Blob>> controlledBlobs;

    // Stops at the first sad blob; later blobs are not brought up to date.
    bool IsMet() override;
    void ConformBlobs() {}
};

}  // namespace game
