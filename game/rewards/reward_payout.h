#pragma once
// What every lobby gift does once it is granted: add diamonds to the balance the HUD shows and
// store it, and the HUD's star burst when the gift screen closes.

// Adds `amount` to the controller's diamond counter (the stored balance when there is no
// controller), stores the total and refreshes the diamond text. Returns the new total.
int PayDiamonds(int amount);
// Starts the HUD's star burst; nothing when there is no HUD.
void StartStarBurst();
