/*
 * Empty definitions of the art painting functions; each call leaves its Canvas unchanged.
 */
#include "tools/datagen/art.h"
namespace datagen {
void paintTargets(Canvas&) {}
void paintItems(Canvas&) {}
void paintLabels(Canvas&) {}
void paintPrizes(Canvas&) {}
void paintItems2Art(Canvas&) {}
void paintFlareSheet(Canvas&) {}
void paintLogo(Canvas&) {}
} // namespace datagen
