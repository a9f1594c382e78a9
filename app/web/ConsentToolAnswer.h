#pragma once

// The answer of the page's consent tool taken as the player's answer to the game's own consent
// question, so that the player is asked once: stored and the ad network started, as the home screen
// does after its board, or, when the board is open already, the board answered as by the player's key.
// A stored answer stays. Returns true once nothing more is to be done; false to try again next frame
// (the services or the board are not ready yet).
bool applyConsentToolAnswer(bool consent);
