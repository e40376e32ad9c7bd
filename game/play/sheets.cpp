// Storage of the sprite-sheet slots (the start-up fills them) and the
// picture of each sheet.
#include "game/play/sheets.h"

KGraphic* g_itemsPicture = nullptr;
KGraphic* g_items2Picture = nullptr;
KGraphic* g_flarePicture = nullptr;

KGraphic* sheetPicture(Sheet sheet) {
    switch (sheet) {
    case Sheet::Items:
        return g_itemsPicture;
    case Sheet::Items2:
        return g_items2Picture;
    case Sheet::Flare:
        return g_flarePicture;
    case Sheet::Logo:
        break;
    }
    return nullptr;
}
