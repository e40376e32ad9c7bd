// Where the settings folder lives on Windows: the user's documents folder.
#pragma once

// Takes the user's documents folder from the engine (the program folder when
// the query fails) as the folder that holds the settings folder. The start-up
// calls it before createSettingsFolder.
void useUserDocumentsFolder();
