// Storage of the sprite-sheet slots; the start-up fills them.
#include "game/play/sheets.h"

KGraphic* g_itemsPicture = nullptr;
KGraphic* g_items2Picture = nullptr;
KGraphic* g_flarePicture = nullptr;
