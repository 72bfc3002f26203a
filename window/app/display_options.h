#pragma once

// Makes the window's pixels reach an X server over the connection itself rather than
// through shared memory; to be called before the application object exists. Each poll
// changes a few small rectangles of the result panel: sent over the connection they cost
// less than a shared-memory transfer, whose completion the next paint must wait for. A
// choice already made in the environment stands.
void sendPixelsOverTheConnection();
