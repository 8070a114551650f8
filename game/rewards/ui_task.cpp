/*
 * Drives one lobby task track from the stored task id to the bar, the text and the gift box. Each
 * refresh looks up the current catalog row, measures its condition and slides the bar, and the end
 * of that slide opens the box if the condition is met. The two tracks share the
 * UIManager::IsOpenGiftBox flag, so only one of them opens a box at a time.
 */
#include "game/rewards/ui_task.h"

#include <algorithm>
#include <string>

#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/unlock_rule.h"
#include "game/data/util.h"
#include "game/i18n/language_manager.h"
#include "game/rewards/ui_gift_box.h"
#include "game/ui/ui_manager.h"

void UITask::OnEnable() {
    XSingleton<EventManager>::Instance().AddListening(EventEnum::RefreshTaskUI, this,
                                                      [this](const EventParams*) { RefreshUI(); });
    // Refresh events raised while the track was disabled were not heard, so it catches up here.
    RefreshUI();
}

void UITask::OnDisable() {
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::RefreshTaskUI, this);
}

int UITask::CurrentTaskId() const {
    return mIsRed ? std::min(Util::GetLastTaskRed(), kRedEnd)
                  : std::min(Util::GetLastTaskGreen(), kGreenEnd);
}

bool UITask::CheckTaskIsComplete() {
    mIsTaskComplete = false;
    const int id = CurrentTaskId();
    const int last = mIsRed ? PlatformForm::LastTaskID : RoleForm::LastTaskID;
    // An id past the catalog hides the track and clears the row, which RefreshUI then takes as its
    // sign to stop.
    if (id > last) {
        node().SetActive(false);
        mCurrTaskInfo = nullptr;
    } else {
        mCurrTaskInfo =
            mIsRed ? PlatformForm::GetPlatformInfoByID(id) : RoleForm::GetRoleInfoByID(id);
    }
    if (mCurrTaskInfo) {
        // Other kinds leave the progress as it was.
        if (auto value = UnlockRule::MeasuredValue(mCurrTaskInfo->type)) {
            mCurrProgress = *value;
            mIsTaskComplete = mCurrProgress >= mCurrTaskInfo->parm;
        }
    }
    return id != kGreenEnd && id != kRedEnd;
}

void UITask::RefreshUI(const void*) {
    const bool active = CheckTaskIsComplete();
    eng::Node* bar = mImageProgress ? &mImageProgress->node() : nullptr;
    if (active) {
        if (!mCurrTaskInfo) return;  // hidden: beyond the catalog
        const int parm = mCurrTaskInfo->parm;
        if (mTextDesc)
            mTextDesc->text =
                LanguageManager::Number(mCurrProgress) + "/" + LanguageManager::Number(parm);
        // The box is opened from the bar's tween, so a track without a bar shows its text but
        // opens no box.
        if (!bar) return;
        const auto* rect = bar->GetComponent<eng::RectTransform>();
        const float width = rect ? rect->size().x : 0.0f;
        // A zero target reads as done rather than dividing by it; past the target the fill
        // would slide out of its track.
        const float share =
            parm > 0 ? std::clamp(static_cast<float>(mCurrProgress) / static_cast<float>(parm),
                                  0.0f, 1.0f)
                     : 1.0f;
        // The bar is moved, not scaled: at 3 of 5 with a width of 200, share is 0.6 and x goes to
        // -80, leaving 60 percent in the track. A full bar ends at 0.
        eng::Tween::LocalMoveX(bar, (share - 1.0f) * width, kBarSeconds).OnComplete([this] {
            // Checked when the slide ends, not when it starts, because within that half second
            // another refresh may have changed the task or the other track may have opened its
            // box.
            if (!mIsTaskComplete || UIManager::IsOpenGiftBox || !mCurrTaskInfo) return;
            UIManager::IsOpenGiftBox = true;
            UIManager::Instance().ShowUI<UIGiftBox>(UIParams(mIsRed, mCurrTaskInfo->id));
        });
        return;
    }
    if (bar) {
        const glm::vec3 p = bar->localPosition();
        bar->SetLocalPosition({0.0f, p.y, node().localPosition().z});
    }
    if (eng::Node* icon = BoxIcon.get()) {
        if (mTextDesc) mTextDesc->node().SetPosition(icon->position());
        icon->SetActive(false);
    }
    // The end markers' rows measure what the tracks' last tasks did, so the figure goes on.
    LanguageManager::SetNumber(mTextDesc.get(), mCurrProgress);
}
