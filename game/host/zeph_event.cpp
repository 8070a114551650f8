/*
 * Turns gameplay events into analytics calls on the host. Each handler that takes event data
 * refuses null with an error log, copies the fields into an ActionZEPH record and hands its JSON
 * to SendZEPHEvent, the single point where the bridge is reached. Nothing is stored or queued
 * here, so an event sent before the bridge exists is lost and not sent later.
 */
#include "game/host/zeph_event.h"

#include "engine/core/log.h"
#include "engine/host/host_channel.h"
#include "game/host/action_zeph.h"
#include "game/host/ssp_manager.h"

// Looks the bridge up on each call because Instance is cleared when the bridge is destroyed, so a
// kept pointer could dangle. All three strings are passed even when empty, which keeps the
// argument count the same for every event.
void ZEPHEvent::SendZEPHEvent(const std::string& eventName, const std::string& param1,
                              const std::string& param2) {
    SSPManager* bridge = SSPManager::Instance;
    if (!bridge || !bridge->AndroidJo) return;
    bridge->AndroidJo->Call("RecordCorvaneEvent", {eventName, param1, param2});
}

void ZEPHEvent::SendEvent_GameStart() { SendZEPHEvent(ZEPHEventAction::GAME_START, "", ""); }

void ZEPHEvent::SendEvent_TutorialBegin(const ChannelEventData_TutorialBegin* eventData) {
    if (!eventData) {
        eng::Log::Error("SendEvent_TutorialBegin: No EventData!!!");
        return;
    }
    SendZEPHEvent(ZEPHEventAction::TUTORIAL_BEGIN,
                  ActionZEPH_TutorialBegin{eventData->Level}.ToJson(), "");
}

void ZEPHEvent::SendEvent_TutorialEnd(const ChannelEventData_TutorialEnd* eventData) {
    if (!eventData) {
        eng::Log::Error("SendEvent_TutorialEnd: No EventData!!!");
        return;
    }
    SendZEPHEvent(ZEPHEventAction::TUTORIAL_END,
                  ActionZEPH_TutorialEnd{eventData->Level, eventData->Action}.ToJson(), "");
}

void ZEPHEvent::SendEvent_LevelBegin(const ChannelEventData_LevelBegin* eventData) {
    if (!eventData) {
        eng::Log::Error("SendEvent_LevelBegin: No EventData!!!");
        return;
    }
    SendZEPHEvent(ZEPHEventAction::LEVEL_BEGIN, ActionZEPH_LevelBegin{eventData->Level}.ToJson(),
                  "");
}

void ZEPHEvent::SendEvent_LevelEnd(const ChannelEventData_LevelEnd* eventData) {
    if (!eventData) {
        eng::Log::Error("SendEvent_LevelEnd: No EventData!!!");
        return;
    }
    // Values fill the record by position, so their order must follow ActionZEPH_LevelEnd.
    // LevelResult is sent as its number; renumbering its values would change what is reported.
    const ActionZEPH_LevelEnd action{eventData->Level,
                                     static_cast<std::int32_t>(eventData->LevelResult),
                                     eventData->Time, eventData->Resurrection_times};
    SendZEPHEvent(ZEPHEventAction::LEVEL_END, action.ToJson(), "");
}

void ZEPHEvent::SendEvent_PropsChange(const ChannelEventData_PropsChange* eventData) {
    if (!eventData) {
        eng::Log::Error("SendEvent_PropsChange: No EventData!!!");
        return;
    }
    // Positional again, but here the change type comes first and the level last, unlike the level
    // records.
    const ActionZEPH_PropsChange action{static_cast<std::int32_t>(eventData->ChangeType),
                                        eventData->PropType, eventData->mNum, eventData->Source,
                                        eventData->Level};
    SendZEPHEvent(ZEPHEventAction::PROPS_CHANGE, action.ToJson(), "");
}
