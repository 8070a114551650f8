#pragma once
// A task track on the lobby: a progress bar toward the current catalog item's condition; when it
// is met the gift box opens and, once it closes, the track moves to the next item. Green track:
// roles up to the end marker 113; red track: platform skins up to 213.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/item_info.h"

class UITask : public eng::Component {
public:
    static constexpr int kGreenEnd = 113;
    static constexpr int kRedEnd = 213;
    static constexpr float kBarSeconds = 0.5f;

    eng::Ref<eng::Image> mImageProgress;  // the bar; a full bar sits at local x 0
    eng::NodeRef BoxIcon;                 // the box picture at the bar's end
    eng::Ref<eng::Text> mTextDesc;        // "3/5"
    bool mIsRed = false;                  // editor-set: the platform track
    const ItemInfo* mCurrTaskInfo = nullptr;
    bool mIsTaskComplete = false;
    int mCurrProgress = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Reads the current task and its progress. False when the track is at its end marker.
    bool CheckTaskIsComplete();
    void RefreshUI(const void* parm = nullptr);
    // The current task id as stored, capped at the end marker.
    int CurrentTaskId() const;
};
