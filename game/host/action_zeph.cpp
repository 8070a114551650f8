/*
 * Turns event records into JSON text: each ToJson fills an ordered object and passes it to Dump.
 * Keys come out in the order they are assigned, so moving a line changes the output.
 */
#include "game/host/action_zeph.h"

#include "engine/core/json.h"

namespace {

// An absent value becomes JSON null, so its key stays in the object; an empty string stays a
// string.
eng::OrderedJson Text(const std::optional<std::string>& s) {
    return s ? eng::OrderedJson(*s) : eng::OrderedJson(nullptr);
}

// The -1 gives a single line without indentation, and false leaves non-ASCII characters unescaped.
std::string Dump(const eng::OrderedJson& j) {
    // Text the caller passes may not be UTF-8; replacing beats throwing out of an event send.
    return j.dump(-1, ' ', false, eng::OrderedJson::error_handler_t::replace);
}

}  // namespace

std::string ActionZEPH_LevelBegin::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    return Dump(j);
}

std::string ActionZEPH_LevelEnd::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    j["result"] = result;
    j["time"] = time;
    j["resurrection_times"] = resurrection_times;
    return Dump(j);
}

std::string ActionZEPH_TutorialBegin::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    return Dump(j);
}

std::string ActionZEPH_TutorialEnd::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    j["action"] = Text(action);
    return Dump(j);
}

std::string ActionZEPH_PropsChange::ToJson() const {
    eng::OrderedJson j;
    j["change_type"] = change_type;
    j["type"] = Text(type);
    j["num"] = num;
    j["source"] = Text(source);
    j["level"] = level;
    return Dump(j);
}
