// Hands the core's messages and cursor changes to the editor's own message
// box and cursor shapes; the library calls this once at start-up.
#pragma once

void installPlatformRoutes();
