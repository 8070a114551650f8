#pragma once
// The channel of the GP build: the same calls as ZEPHEvent.
#include "game/host/zeph_event.h"

class GPEvent : public ZEPHEvent {};
