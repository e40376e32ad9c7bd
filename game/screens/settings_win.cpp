// The documents folder that holds the settings folder, from the engine.
#include "game/screens/settings_win.h"

#include "engine/system/KSystem.h"
#include "game/screens/settings.h"

void useUserDocumentsFolder() {
    setDocumentsFolder(KSystem::GetDocumentsFolder());
}
