#pragma once
// The analytics channel: each event is one host call "RecordCorvaneEvent"(name, JSON of the
// record, ""). Dropped silently while the bridge or its host handle is missing.
#include <string>

#include "game/host/i_channel_event.h"

struct ZEPHEventAction {
    static constexpr const char* GAME_START = "game_start";
    static constexpr const char* TUTORIAL_BEGIN = "tutorial_begin";
    static constexpr const char* TUTORIAL_END = "tutorial_end";
    static constexpr const char* LEVEL_BEGIN = "level_begin";
    static constexpr const char* LEVEL_END = "level_end";
    static constexpr const char* PROPS_CHANGE = "props_change";
};

class ZEPHEvent : public IChannelEvent {
public:
    // Sends nothing: the host reports its own start.
    void SendEvent_AppStart() override {}
    void SendEvent_GameStart() override;
    void SendEvent_TutorialBegin(const ChannelEventData_TutorialBegin* eventData) override;
    void SendEvent_TutorialEnd(const ChannelEventData_TutorialEnd* eventData) override;
    void SendEvent_LevelBegin(const ChannelEventData_LevelBegin* eventData) override;
    void SendEvent_LevelEnd(const ChannelEventData_LevelEnd* eventData) override;
    void SendEvent_PropsChange(const ChannelEventData_PropsChange* eventData) override;

protected:
    static void SendZEPHEvent(const std::string& eventName, const std::string& param1,
                              const std::string& param2);
};
