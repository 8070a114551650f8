#pragma once
// Mirrors its children across its centre while the language reads right to left, so a grid
// read in reading order starts at the top right (day 1 of the calendar, the first shop entry).
// Editor-set on a container whose children the template places around its centre: those are
// the left-to-right places, remembered when it wakes. Only x moves; what the children draw
// (numbers included) stays as it is.
#include <cstddef>
#include <vector>

#include "engine/scene/component.h"

class RtlMirror : public eng::Component {
public:
    ~RtlMirror() override;
    // Remembers the children's places and follows LanguageChange.
    void OnAwake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Places the children for the given direction; children added after waking keep theirs.
    void Apply(bool rightToLeft);
    bool mirrored() const { return mMirrored; }

private:
    std::vector<float> mBaseX;
    bool mMirrored = false;
    bool mListening = false;
};
