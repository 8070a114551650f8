#pragma once
// The scripted layouts of the tutorial levels 1 to 10: each places, sizes and equips every
// row of its level. Owned by the run controller. Also sets the combo target per level.
#include <glm/vec3.hpp>

class Platform;

enum class LevelEnum : int {
    One = 1,
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
};

class TeachingManager {
public:
    // x of the last row placed by the free rule of GetPosX; never reset.
    float mLastPlatformX = 0.0f;

    // Applies the layout of `level` (1..10) to the platform of row platformCount; other levels
    // do nothing.
    void SpawnPlatform(int platformCount, int level, float zDis, Platform* platform);
    void TeachingLevel_One(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Two(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Three(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Four(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Five(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Six(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Seven(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Eight(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Nine(int platformCount, float zDis, Platform* platform);
    void TeachingLevel_Ten(int platformCount, float zDis, Platform* platform);

    // x of a tutorial row: 0 for the first and last rows, +-1 up to row 10, +-2 up to row 30,
    // then the difficulty range, never further out than the previous row on its side.
    float GetPosX(int platformCount);

    // ComboMax: 1 up to level 7, 2 to 12, 4 to 20, 8 above; AutoJumpStepMax = 10.
    static void SetComboMax();
    static int ComboMaxForLevel(int level);

private:
    // Levels 5 to 10 share one shape; they differ in sizes and the diamond chance.
    struct Shape {
        glm::vec3 endSize;      // first and last row
        glm::vec3 defaultSize;  // other rows, SetPlatformRandomSize
        float sizeFactor;
        float defaultFactor;
        int starChance;
        bool perfectOnRow23;
    };
    void Place(int platformCount, float zDis, Platform* platform, bool freeX);
    void LaterLevel(int platformCount, float zDis, Platform* platform, const Shape& shape);
};
