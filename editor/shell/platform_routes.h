// Hands the core's messages and cursor changes to the editor's own message
// box and cursor shapes; the library installs them at start-up and removes
// them at shut-down.
#pragma once

void installPlatformRoutes();
void removePlatformRoutes();
