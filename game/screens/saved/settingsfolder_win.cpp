// The documents folder that holds the settings folder, from the engine.
#include "game/screens/saved/settingsfolder_win.h"

#include "engine/system/KSystem.h"
#include "game/screens/saved/settingsfolder.h"

void useUserDocumentsFolder() {
    setDocumentsFolder(KSystem::GetDocumentsFolder());
}
