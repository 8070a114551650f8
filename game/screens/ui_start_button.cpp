/*
 * Hands a pointer press to the current GameManager, looked up anew each time; without one, the
 * press only logs an error.
 */
#include "game/screens/ui_start_button.h"

#include "engine/core/log.h"
#include "game/gameplay/game_manager.h"

void UIStartButton::OnPointerDown(const eng::PointerEvent&) {
    if (GameManager* game = GameManager::instance) {
        game->ShowGameStartCountDown();
    } else {
        eng::Log::Error("UIStartButton: no GameManager in the scene; the countdown cannot start");
    }
}
