#pragma once
// The analytics channel the host bridge holds (SSPManager::ChannelEvent). Records are passed by
// pointer; a null record is logged ("SendEvent_X: No EventData!!!") and sends nothing.
#include "game/host/channel_event_data.h"

class IChannelEvent {
public:
    virtual ~IChannelEvent() = default;
    virtual void SendEvent_AppStart() = 0;
    virtual void SendEvent_GameStart() = 0;
    virtual void SendEvent_TutorialBegin(const ChannelEventData_TutorialBegin* eventData) = 0;
    virtual void SendEvent_TutorialEnd(const ChannelEventData_TutorialEnd* eventData) = 0;
    virtual void SendEvent_LevelBegin(const ChannelEventData_LevelBegin* eventData) = 0;
    virtual void SendEvent_LevelEnd(const ChannelEventData_LevelEnd* eventData) = 0;
    virtual void SendEvent_PropsChange(const ChannelEventData_PropsChange* eventData) = 0;
};
