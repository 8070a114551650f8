#pragma once
// Modes of the run controller, shared by the controller, the level code and the camera follow.
// Stored and compared as 32-bit integers; never renumber them.
#include <cstdint>

// Where the game is: lobby (and countdown), in play from the first bounce, ended by a fall or
// a passed level until the next reset.
enum class GameState : std::int32_t { lobby = 0, ingame = 1, end = 2 };

// AutoJump while the auto-jump buff steers the ball.
enum class JumpMode : std::int32_t { NormalJump = 0, AutoJump = 1 };

// End for the last approach to the finish platform.
enum class CameraMode : std::int32_t { Normal = 0, End = 1 };

// A setting of the scene: Close forbids child platforms beside a row.
enum class TriplePlatform : std::int32_t { Open = 0, Close = 1 };
