// datagen: writes the game's data folder (picture sheets, logo, samples and
// songs), the program icon and, on request, a contact sheet of every cell.
//
//   datagen --data DIR [--icon FILE.ico] [--contact-sheet FILE.png]
//           [--no-sound]
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/datagen/art.h"
#include "tools/datagen/audio.h"
#include "tools/datagen/contact.h"
#include "tools/datagen/icon.h"

using namespace datagen;

namespace {

// An empty icon or contact path means that output is skipped.
struct Options {
    std::string dataDir, icon, contact;
    bool sound = true;
};

// An unknown argument, or a value flag given last with no value, rejects the whole command line. A
// repeated flag overwrites its earlier value. Only --data is required.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--data" && hasValue)
            o.dataDir = argv[++i];
        else if (a == "--icon" && hasValue)
            o.icon = argv[++i];
        else if (a == "--contact-sheet" && hasValue)
            o.contact = argv[++i];
        else if (a == "--no-sound")
            o.sound = false;
        else
            return false;
    }
    return !o.dataDir.empty();
}

// Makes a canvas of the size stored for the sheet, calls that sheet's painter, then post-processes
// the image.
Image paintSheet(Sheet s) {
    const SheetInfo& info = sheetInfo(s);
    Canvas canvas(info.width, info.height);
    switch (s) {
    case Sheet::Items:
        paintItemsSheet(canvas);
        break;
    case Sheet::Items2:
        paintItems2Sheet(canvas);
        break;
    case Sheet::Flare:
        paintFlareSheet(canvas);
        break;
    case Sheet::Logo:
        paintLogo(canvas);
        break;
    }
    // Padded before the bleed, so that the transparent texels around a
    // padded cell take the colour of its padding.
    Image image = canvas.toImage(false);
    // The findCell result is used without a check, so every id in kPaddedCells must name an
    // existing cell.
    for (int id : kPaddedCells) {
        const Cell* cell = findCell(id);
        if (cell->sheet == s) padBox(image, cell->x1, cell->y1, cell->x2, cell->y2);
    }
    // The logo is kept as painted; every other sheet gets its transparent texels bled.
    if (s != Sheet::Logo) bleedTransparent(image);
    return image;
}

// Paints and writes the sheets in enum order, keeping each image in `images` for the contact
// sheet. It stops at the first failed write, so later images stay unpainted.
bool writeSheets(const Options& o, Image* images) {
    for (int i = 0; i < 4; ++i) {
        Sheet s = static_cast<Sheet>(i);
        images[i] = paintSheet(s);
        std::string path = o.dataDir + "/" + sheetInfo(s).file;
        if (!writePng(path, images[i], s != Sheet::Logo)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: datagen --data DIR [--icon FILE.ico] [--contact-sheet FILE.png] "
                     "[--no-sound]\n");
        // Usage errors exit with 2, failed writes with 1 and success with 0.
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    // A folder that already exists is fine here. If the folder cannot be made, the first sheet
    // write fails and reports the problem.
    mkdir(o.dataDir.c_str(), 0755);
    Image images[4];
    if (!writeSheets(o, images)) return 1;
    if (!o.icon.empty() && !writeIcon(o.icon)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", o.icon.c_str());
        return 1;
    }
    if (!o.contact.empty() && !writeContactSheet(o.contact, images)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", o.contact.c_str());
        return 1;
    }
    if (o.sound && !writeSounds(o.dataDir)) return 1;
    // Fonts are released only after the last painting, which includes the contact sheet's
    // captions.
    releaseFonts();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("datagen: wrote %s in %.2f s\n", o.dataDir.c_str(), secs);
    return 0;
}
